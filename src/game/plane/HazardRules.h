#pragma once
#include "engine/Math.h"

namespace game {

// The outside hazards' pure rules: timer countdowns, the storm's salvo size and the lightning's
// reach.
class HazardRules {
public:
    // A bolt strikes the plane within this distance of its reference point along world x and z.
    static constexpr float StrikeReach = 50.0f;
    struct Range {
        int lo, hi; // both included
    };

    // A spawner's timer after elapsed seconds at a crisis frequency.
    static float Countdown(float timer, float elapsed, float frequency) { return timer - elapsed * frequency; }
    // How many strike draws a salvo of a storm with this many bolts makes: min(n, 5) … min(n, 19).
    static Range StrikeCountRange(int bolts);
    // One draw of that count from the shared generator, both ends included.
    static int DrawStrikeCount(int bolts);
    // The bolt lies inside the square of StrikeReach around the plane's reference point (world x
    // and z; height does not count).
    static bool BoltStrikesPlane(engine::Vec3 bolt, engine::Vec3 reference);
};

} // namespace game
