#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"
#include <string>

namespace content {
// A character body built of primitives with named bone transforms ("spine", "head", "hand.R",
// "hand.L", "forearm.R", ...), used by the player and the crew mates.
engine::GameObject* BuildCharacterRig(engine::Scene& scene, const std::string& name, engine::Vec4 bodyColor);
} // namespace content
