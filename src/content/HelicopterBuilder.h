#pragma once
#include "engine/Scene.h"

namespace game {
class GameManager;
}

namespace content {

// The attack helicopters, one on each side of the plane, both inactive until the announcer sends
// one in; the point "PlaneCol" they aim at; and the speech bubble of the player's quick chat on
// the HUD. Built after the outside world (the announcer and the plane's hit volumes).
void BuildHelicopters(engine::Scene& scene, engine::GameObject* cabin, game::GameManager& game);

} // namespace content
