#pragma once
#include "engine/Scene.h"

namespace game {
class GameManager;
}

namespace content {

// The attack helicopters, one on each side of the plane, both inactive until their event sends
// one in; the plane's outer hit volume "PlaneCol" they aim at; and the speech bubble of the
// player's quick chat on the HUD.
void BuildHelicopters(engine::Scene& scene, engine::GameObject* cabin, game::GameManager& game);

} // namespace content
