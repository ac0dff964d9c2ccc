#pragma once

namespace game {

// The arithmetic of the in-flight video offers: the temporary passive's clock and its countdown,
// and which skills the skill offer lists.
class MatchRewardRules {
public:
    static constexpr float PassiveSeconds = 120.0f;
    static constexpr int MenuCoins = 500;

    // Seconds left of a passive that ends at expiresAt, read at time t (0 when none or over).
    static float Remaining(float expiresAt, float t);
    // The countdown ring: the share of the 120 s still left, 0 … 1.
    static float CountdownFill(float remaining);
    // The countdown label: whole seconds rounded up, nothing once it has run out.
    static int CountdownSeconds(float remaining);
    // An end time moved on by a pause from pausedAt to now; an end already passed stays put.
    static float Resumed(float expiresAt, float pausedAt, float now);
    // Skill i is offered when it has a name and is locked or not the equipped one.
    static bool SkillOffered(bool named, bool locked, int index, int equipped);
};

} // namespace game
