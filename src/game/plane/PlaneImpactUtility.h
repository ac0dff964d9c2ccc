#pragma once
#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace game {

// The shared hit test of outside hazards against the plane's outer hit volumes.
class PlaneImpactUtility {
public:
    // A game controller exists, its flight has started and not ended, and the flight timeline is
    // flying and has not crashed.
    static bool CanCheck();
    // Whether the hazard volume (its box collider, else a unit box at its position) touches the
    // plane now or, when it moved since the previous test, anywhere on the way from there; the
    // history is updated for the next test (and cleared when no test is possible).
    static bool Check(const engine::GameObject* volume, engine::Vec3& previousCentre, bool& hasPrevious);
    // The layers hazards hit: the game controller's plane layer mask.
    static unsigned PlaneMask();
};

} // namespace game
