#pragma once
#include "engine/Scene.h"

namespace content {
// The crew mate's object template: the character rig with its name tag and the Bot behaviour.
engine::ObjectTemplate BotTemplate();
} // namespace content
