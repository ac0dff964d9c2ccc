#pragma once
#include "engine/Scene.h"

namespace content {
// The player character's object template: rig, capsule, rigid body, input, camera pivot.
engine::ObjectTemplate PlayerTemplate();
} // namespace content
