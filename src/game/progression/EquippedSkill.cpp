/*
 * Reads and changes the equipped skill through the shop when there is one, and through the stored
 * preference when there is none, with −1 standing for no skill.
 */
#include "game/progression/EquippedSkill.h"
#include "engine/Prefs.h"
#include "game/progression/CustomizationManager.h"

namespace game {

int EquippedSkill::SelectedSkillIndex() {
    if (const CustomizationManager* shop = CustomizationManager::Instance) return shop->SelectedSkillIndex;
    // Without the shop (a scene that has none): the stored selection when it names a skill.
    const int stored = engine::Prefs::GetInt(Key, -1);
    return stored >= 0 && stored < SkillCount ? stored : -1;
}

void EquippedSkill::Select(int index) {
    engine::Prefs::Batch batch;
    if (index >= 0 && index < SkillCount) {
        if (CustomizationManager* shop = CustomizationManager::Instance) {
            // Unlocking comes before selecting, so that the shop is not asked to equip a skill it
            // still holds as locked.
            if (shop->IsItemLocked(PurchaseCategory::Skill, index)) shop->UnlockItem(PurchaseCategory::Skill, index);
            // The skill already equipped is skipped, because the branch below unequips by passing
            // that same index to SelectSkill.
            if (shop->SelectedSkillIndex != index) shop->SelectSkill(index);
        } else {
            engine::Prefs::SetInt(Key, index);
            engine::Prefs::Save();
        }
    } else if (CustomizationManager* shop = CustomizationManager::Instance) {
        if (shop->SelectedSkillIndex >= 0) shop->SelectSkill(shop->SelectedSkillIndex);
    } else {
        engine::Prefs::SetInt(Key, -1);
        engine::Prefs::Save();
    }
    batch.Commit();
}

} // namespace game
