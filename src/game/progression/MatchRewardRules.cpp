/*
 * Pure functions on numbers and flags, with no state, that turn end times into what the countdown
 * shows and decide which skills are offered.
 */
#include "game/progression/MatchRewardRules.h"
#include <algorithm>
#include <cmath>

namespace game {

float MatchRewardRules::Remaining(float expiresAt, float t) {
    // An end time of 0, the reset value, means that nothing is running.
    if (!std::isfinite(expiresAt) || !std::isfinite(t) || expiresAt <= 0.0f) return 0.0f;
    return std::max(0.0f, expiresAt - t);
}

float MatchRewardRules::CountdownFill(float remaining) {
    if (!std::isfinite(remaining)) return 0.0f;
    return std::clamp(remaining / PassiveSeconds, 0.0f, 1.0f);
}

int MatchRewardRules::CountdownSeconds(float remaining) {
    if (!std::isfinite(remaining) || remaining <= 0.0f) return 0;
    // 4.2 seconds shows as 5; the cap of 1200 keeps the conversion to int in range.
    return static_cast<int>(std::ceil(std::min(remaining, PassiveSeconds * 10.0f)));
}

float MatchRewardRules::Resumed(float expiresAt, float pausedAt, float now) {
    if (expiresAt <= pausedAt || now <= pausedAt) return expiresAt;
    return expiresAt + (now - pausedAt);
}

bool MatchRewardRules::SkillOffered(bool named, bool locked, int index, int equipped) {
    return named && (locked || index != equipped);
}

} // namespace game
