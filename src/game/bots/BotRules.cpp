/*
 * Stateless arithmetic for steering, patrol and gunner timing: the clock and random draws come in
 * as arguments, so equal inputs give equal results.
 */
#include "game/bots/BotRules.h"
#include <algorithm>
#include <cmath>

namespace game {

engine::Vec2 BotRules::IdleWander(float gameTime, int objectId) {
    return engine::Vec2(0.08f * std::sin(0.35f * gameTime + static_cast<float>(objectId)),
                        0.04f * std::sin(0.27f * gameTime));
}

// A threat dead ahead at strength 0.5 gives (-0.5, 0.2), so the axis still gets a dodge.
engine::Vec2 BotRules::DodgeThreat(float strength, float right, float up) {
    return engine::Vec2(right >= 0.0f ? -strength : strength,
                        up > 0.0f ? -ThreatClimbShare * strength : ThreatClimbShare * strength);
}

float BotRules::ApplyIce(float x, const std::vector<bool>& ice) {
    if (ice.size() <= 3) return x;
    const float left = (ice[0] || ice[1]) ? -1.0f : 0.0f;
    const float right = (ice[2] || ice[3]) ? 1.0f : 0.0f;
    // Ice on both sides cancels; left alone turns x 0.5 into 1.1, clamped to 0.75.
    return std::clamp(x - IceSteer * (left + right), -MaxIceSteer, MaxIceSteer);
}

bool BotRules::PatrolPointAllowed(bool flightActive, float pointZ, float cabinZ) {
    return !flightActive || pointZ >= cabinZ - 4.0f;
}

float BotRules::ObservationSeconds(engine::Vec2 range, float draw01) {
    const float lo = std::max(0.0f, range.x);
    const float hi = std::max(range.x, range.y);
    // For (-5, -2), lo is 0 and hi -2; the inner max keeps the span at 0.
    return lo + (std::max(hi, lo) - lo) * draw01;
}

float BotRules::ShiftSeconds(engine::Vec2 range, float draw01) {
    const float lo = std::max(1.0f, range.x);
    const float hi = std::max(lo, range.y);
    return lo + (hi - lo) * draw01;
}

float BotRules::SweepDegrees(float gameTime) { return 12.0f * std::sin(1.2f * gameTime); }

} // namespace game
