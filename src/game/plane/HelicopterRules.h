#pragma once

namespace game {

// Timing rules of the attack helicopter, free of the scene.
class HelicopterRules {
public:
    // Seconds one hop between waypoints lasts: max(shortest hop, distance / speed), the speed
    // kept above 0.01.
    static float HopSeconds(float distance, float minTravelTime, float moveSpeed);
    // How far along its hop the helicopter is (0 … 1, eased in and out), elapsed seconds into a
    // hop of the given length.
    static float HopProgress(float elapsed, float duration);
};

} // namespace game
