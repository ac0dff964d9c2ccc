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
    const LocalizationManager& lang = LocalizationManager::GetInstance();
    // The table does not change once read: the key is looked up again only for a new language.
    if (lang.Generation() != generation || lang.language != language || key != lookedUp) {
        value = lang.GetValue(key);
        generation = lang.Generation();
        language = lang.language;
        lookedUp = key;
    }
    if (!value) {
        if (!l->text.empty()) l->text.clear();
    } else if (l->text != *value) {
        l->text = *value;
    }
}

} // namespace game
