#include "game/menus/LabelTranslation.h"
#include "engine/GameObject.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "game/menus/LanguageChoice.h"
#include "game/menus/LocalizationText.h"
#include "game/menus/TranslatedDropdown.h"
#include "game/menus/TranslatedLabel.h"

namespace game {

void LabelTranslation::MarkAll() {
    seen = scene.ObjectsMade();
    scene.ForEachObject(
        [](engine::GameObject* g) {
            if ((g->GetComponent<engine::Label>() || g->GetComponent<engine::WorldLabel>()) &&
                !g->GetComponent<LocalizationText>() && !g->GetComponent<TranslatedLabel>())
                g->AddComponent<TranslatedLabel>();
            // The language drop-down names each language in its own words.
            if (g->GetComponent<engine::Dropdown>() && !g->GetComponent<LanguageChoice>() &&
                !g->GetComponent<TranslatedDropdown>())
                g->AddComponent<TranslatedDropdown>();
        },
        true);
}

void LabelTranslation::AfterLateUpdate() {
    if (scene.ObjectsMade() != seen && !scene.IsClearing()) MarkAll();
}

} // namespace game
