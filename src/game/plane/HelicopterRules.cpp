/*
 * Computes a hop's duration and its eased progress.
 */
#include "game/plane/HelicopterRules.h"
#include <algorithm>

namespace game {

float HelicopterRules::HopSeconds(float distance, float minTravelTime, float moveSpeed) {
    return std::max(minTravelTime, distance / std::max(moveSpeed, 0.01f));
}

float HelicopterRules::HopProgress(float elapsed, float duration) {
    const float t = std::clamp(elapsed / std::max(duration, 0.01f), 0.0f, 1.0f);
    // Smoothstep, flat at both ends: a quarter of the time gives 0.0625 × 2.5, about 0.16 of the
    // way.
    return t * t * (3.0f - 2.0f * t);
}

} // namespace game
