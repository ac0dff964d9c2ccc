#include "game/menus/LocalizationText.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "game/menus/LocalizationManager.h"

namespace game {

void LocalizationText::Awake() { label = GetComponent<engine::Label>(); }

void LocalizationText::Start() { Apply(); }

void LocalizationText::OnEnable() { Apply(); }

void LocalizationText::LateUpdate() { Apply(); }

void LocalizationText::Apply() {
    engine::Label* l = label.Get();
    if (!l) return;
    const std::string* value = LocalizationManager::GetInstance().GetValue(key);
    if (!value) {
        if (!l->text.empty()) l->text.clear();
    } else if (l->text != *value) {
        l->text = *value;
    }
}

} // namespace game
