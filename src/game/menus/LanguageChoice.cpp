/*
 * Ties a drop-down to the stored language in both directions. Showing reads the manager's language
 * into the control, at start and at each enabling, while a choice sets the manager's language and
 * saves the preferences.
 */
#include "game/menus/LanguageChoice.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/ui/Dropdown.h"
#include "game/menus/LocalizationManager.h"

namespace game {

void LanguageChoice::Awake() {
    dropdown = GetComponent<engine::Dropdown>();
    if (engine::Dropdown* d = dropdown.Get()) d->onValueChanged.AddListener([this](int option) { Choose(option); });
}

void LanguageChoice::Start() { Show(); }

void LanguageChoice::OnEnable() { Show(); }

// The value is set without notifying, so that showing the language does not run Choose and save
// again.
void LanguageChoice::Show() {
    if (engine::Dropdown* d = dropdown.Get())
        d->SetValueWithoutNotify(LocalizationManager::GetInstance().IsChinese() ? ChineseOption : EnglishOption);
}

void LanguageChoice::Choose(int option) {
    LocalizationManager::GetInstance().setLang(option == EnglishOption ? LocalizationManager::english
                                                                      : LocalizationManager::chinese);
    engine::Prefs::Save();
}

} // namespace game
