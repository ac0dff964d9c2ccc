#include "game/progression/EquippedSkill.h"
#include "engine/Prefs.h"

namespace game {

int EquippedSkill::SelectedSkillIndex() {
    const int stored = engine::Prefs::GetInt(Key, -1);
    return stored >= 0 && stored < SkillCount ? stored : -1;
}

void EquippedSkill::Select(int index) {
    engine::Prefs::SetInt(Key, index >= 0 && index < SkillCount ? index : -1);
    engine::Prefs::Save();
}

} // namespace game
