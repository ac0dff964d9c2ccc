#include "game/menus/TranslatedLabel.h"
#include "engine/GameObject.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Label.h"
#include "game/menus/LocalizationManager.h"

namespace game {

void TranslatedLabel::Awake() {
    label = GetComponent<engine::Label>();
    if (!label) worldLabel = GetComponent<engine::WorldLabel>();
    source.reserve(64);
    shown.reserve(64);
}

void TranslatedLabel::OnEnable() { Apply(); }

void TranslatedLabel::LateUpdate() { Apply(); }

std::string* TranslatedLabel::Text() {
    if (engine::Label* l = label.Get()) return &l->text;
    if (engine::WorldLabel* w = worldLabel.Get()) return &w->text;
    return nullptr;
}

void TranslatedLabel::Apply() {
    std::string* text = Text();
    if (!text) return;
    const LocalizationManager& lang = LocalizationManager::GetInstance();
    if (language == lang.language) {
        if (*text == shown) return;
        // The game wrote the same text again.
        if (*text == source) {
            *text = shown;
            return;
        }
    }
    // A new text from the game; otherwise only the language changed and the source stays.
    if (*text != shown) source = *text;
    lang.Translate(source, shown);
    language = lang.language;
    if (*text != shown) *text = shown;
}

} // namespace game
