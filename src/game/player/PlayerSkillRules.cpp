/*
 * Answers skill lookups by index and formats the cooldown and chat texts, with out-of-range
 * indices given neutral results.
 */
#include "game/player/PlayerSkillRules.h"
#include <charconv>
#include <cmath>
#include <limits>

namespace game {

float PlayerSkillRules::Cooldown(int index) {
    static constexpr float seconds[Count] = {30.0f, 15.0f, 25.0f, 20.0f, 40.0f};
    return index >= 0 && index < Count ? seconds[index] : 0.0f;
}

const char* PlayerSkillRules::AnimatorState(int index) {
    static constexpr const char* states[Count] = {"WaterBucket", "GiveBurger", "Push", "ShootGrapple", "ShootRocket"};
    return index >= 0 && index < Count ? states[index] : "";
}

void PlayerSkillRules::CooldownLabel(float seconds, std::string& out) {
    out.clear();
    // Written as a negation so that NaN, which fails every comparison, also leaves the text empty.
    if (!(seconds > 0.0f)) return;
    const double up = std::ceil(static_cast<double>(seconds));
    // The limit is applied while the value is still a double, because casting one beyond the
    // integer range is undefined. 12.1 gives 13, and infinity gives the int maximum.
    const long long whole = up < static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<long long>(up)
                                                                                        : std::numeric_limits<int>::max();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
    out.append(digits, end);
}

const char* PlayerSkillRules::QuickChatPhrase(bool a1, bool a2, bool a3) {
    // When several flags are set in the same call, the lowest number wins.
    if (a1) return "救命！";
    if (a2) return "快修理！";
    if (a3) return "抱歉！";
    return nullptr;
}

} // namespace game
