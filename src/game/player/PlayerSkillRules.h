#pragma once
#include <string>

namespace game {

// The player's skills by shop index (0 bucket, 1 burger, 2 push, 3 grapple, 4 rocket), their
// cooldowns, the cooldown read-out and the quick-chat phrases.
class PlayerSkillRules {
public:
    static constexpr int Bucket = 0;
    static constexpr int Burger = 1;
    static constexpr int Push = 2;
    static constexpr int Grapple = 3;
    static constexpr int Rocket = 4;
    static constexpr int Count = 5;

    static constexpr float GrappleRange = 100.0f;
    static constexpr float RocketRange = 100.0f;
    // How far ahead the rocket's blast shows when it hits nothing.
    static constexpr float RocketMissDistance = 200.0f;
    static constexpr float CommsSeconds = 2.0f;
    static constexpr const char* GrappleMissText = "距离太远，抓钩未命中！";

    // Seconds until the next skill after using this one; 0 for an index that names no skill.
    static float Cooldown(int index);
    // The animator state the skill plays; "" for an index that names no skill.
    static const char* AnimatorState(int index);
    // The cooldown read-out: the seconds rounded up while above 0, else empty. Writes into out,
    // reusing its storage.
    static void CooldownLabel(float seconds, std::string& out);
    // The phrase of the first quick-chat key released this frame (1 before 2 before 3), or null.
    static const char* QuickChatPhrase(bool a1, bool a2, bool a3);
};

} // namespace game
