#include "game/menus/TranslatedLabel.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "game/menus/LocalizationManager.h"

namespace game {

void TranslatedLabel::Awake() {
    label = GetComponent<engine::Label>();
    source.reserve(64);
    shown.reserve(64);
}

void TranslatedLabel::OnEnable() { Apply(); }

void TranslatedLabel::LateUpdate() { Apply(); }

void TranslatedLabel::Apply() {
    engine::Label* l = label.Get();
    if (!l) return;
    const LocalizationManager& lang = LocalizationManager::GetInstance();
    if (language == lang.language) {
        if (l->text == shown) return;
        // The game wrote the same text again.
        if (l->text == source) {
            l->text = shown;
            return;
        }
    }
    // A new text from the game; otherwise only the language changed and the source stays.
    if (l->text != shown) source = l->text;
    lang.Translate(source, shown);
    language = lang.language;
    if (l->text != shown) l->text = shown;
}

} // namespace game
