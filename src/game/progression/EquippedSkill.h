#pragma once

namespace game {

// The skill the player has equipped: the shop index 0 … 4 (bucket, burger, push, grapple, rocket)
// or −1 for none. Every other part asks here; the shop answers.
class EquippedSkill {
public:
    static constexpr const char* Key = "Skill";
    static constexpr int SkillCount = 5;

    // The shop's equipped skill; without a shop, the stored selection when it names a skill, else −1.
    static int SelectedSkillIndex();
    // Scripted play's shortcut: equips a skill (−1 unequips), unlocking it in the shop first; saved once.
    static void Select(int index);
};

} // namespace game
