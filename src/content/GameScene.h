#pragma once
#include "engine/Scene.h"

namespace content {
// Builds the game scene: cabin, cockpit, outside world, HUD, menus, the game controller and the
// object templates it spawns.
void BuildGameScene(engine::Scene& scene);
} // namespace content
