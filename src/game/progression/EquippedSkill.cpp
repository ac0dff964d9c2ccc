#include "game/progression/EquippedSkill.h"
#include "engine/Prefs.h"
#include "game/progression/CustomizationManager.h"

namespace game {

int EquippedSkill::SelectedSkillIndex() {
    if (const CustomizationManager* shop = CustomizationManager::Instance) return shop->SelectedSkillIndex;
    // Without the shop: the stored selection, as the shop would load it (a locked one is none).
    const int stored = engine::Prefs::GetInt(Key, -1);
    if (stored < 0 || stored >= SkillCount) return -1;
    const std::string key = CustomizationManager::UnlockKey(PurchaseCategory::Skill, stored);
    const std::string older = CustomizationManager::OldUnlockKey(PurchaseCategory::Skill, stored);
    return engine::Prefs::GetInt(engine::Prefs::HasKey(key) ? key : older, 0) != 0 ? stored : -1;
}

void EquippedSkill::Select(int index) {
    engine::Prefs::Batch batch;
    if (index >= 0 && index < SkillCount) {
        if (CustomizationManager* shop = CustomizationManager::Instance) {
            if (shop->IsItemLocked(PurchaseCategory::Skill, index)) shop->UnlockItem(PurchaseCategory::Skill, index);
            if (shop->SelectedSkillIndex != index) shop->SelectSkill(index);
        } else {
            engine::Prefs::SetInt(CustomizationManager::UnlockKey(PurchaseCategory::Skill, index), 1);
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
