#pragma once

namespace game {

// The skill the player has equipped, as the shop stores it: the shop index 0 … 4 (bucket, burger,
// push, grapple, rocket) or −1 for none. Every other part asks here; the shop writes it.
class EquippedSkill {
public:
    static constexpr const char* Key = "Skill";
    static constexpr int SkillCount = 5;

    // The stored selection; −1 when none is stored or the stored one names no skill.
    static int SelectedSkillIndex();
    // Stores a selection (−1 clears it) and saves the preferences once.
    static void Select(int index);
};

} // namespace game
