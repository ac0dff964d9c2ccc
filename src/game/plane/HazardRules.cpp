/*
 * Works out how many strikes a salvo draws and whether a bolt is near enough to hit.
 */
#include "game/plane/HazardRules.h"
#include "engine/Random.h"
#include <algorithm>
#include <cmath>

namespace game {

HazardRules::Range HazardRules::StrikeCountRange(int bolts) {
    // A negative count becomes 0. For example, 3 bolts give 3 … 3, 10 give 5 … 10 and 30 give 5 …
    // 19.
    const int n = std::max(0, bolts);
    return {std::min(n, 5), std::min(n, 19)};
}

int HazardRules::DrawStrikeCount(int bolts) {
    const Range r = StrikeCountRange(bolts);
    return engine::Random::Range(r.lo, r.hi + 1);
}

bool HazardRules::BoltStrikesPlane(engine::Vec3 bolt, engine::Vec3 reference) {
    return std::abs(bolt.x - reference.x) < StrikeReach && std::abs(bolt.z - reference.z) < StrikeReach;
}

} // namespace game
