/*
 * Keeps a drop-down's options in the current language by remembering the game's own options and
 * the translated ones it last put in their place.
 */
#include "game/menus/TranslatedDropdown.h"
#include "engine/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "game/menus/LocalizationManager.h"

namespace game {

void TranslatedDropdown::Awake() { dropdown = GetComponent<engine::Dropdown>(); }

void TranslatedDropdown::OnEnable() { Apply(); }

void TranslatedDropdown::LateUpdate() { Apply(); }

void TranslatedDropdown::Apply() {
    engine::Dropdown* d = dropdown.Get();
    if (!d) return;
    const LocalizationManager& lang = LocalizationManager::GetInstance();
    if (language == lang.language && d->options == shown) return;
    // New options from the game; otherwise only the language changed.
    if (d->options != shown) source = d->options;
    // Translation starts from `source`, so a second change of language doesn't translate an
    // already translated text.
    shown.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i) lang.Translate(source[i], shown[i]);
    language = lang.language;
    if (d->options != shown) d->options = shown;
}

} // namespace game
