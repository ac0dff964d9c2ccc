#pragma once
#include "engine/Scene.h"

namespace game {
class GameManager;
}

namespace content {

// The plane as a whole: the take-off sequence (rear door, apron falling away, clouds), the two
// steering seats with their sticks and volumes, the cockpit's status diagram, the outside view the
// steering banks, and the parachute zone by the rear door.
void BuildPlane(engine::Scene& scene, engine::GameObject* cabin, game::GameManager& game);

} // namespace content
