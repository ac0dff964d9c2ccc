#pragma once
#include "content/UiKit.h"
#include "engine/Scene.h"

namespace game {
class GameManager;
}

namespace content {

// Builds the flight HUD under the screen canvas: the "GameUI" group with the HUD, the crosshair,
// the notification banner and the touch controls, and wires them into the game controller.
void BuildHud(engine::Scene& scene, engine::GameObject* canvas, game::GameManager& game);

} // namespace content
