/*
 * Attaches translation components to labels and drop-downs, and can list the Chinese text still on
 * show. AfterLateUpdate compares the scene's count of made objects with the one stored by MarkAll
 * and walks the scene again when they differ. Repeated walks are harmless because objects that
 * already carry the component are skipped.
 */
#include "game/menus/LabelTranslation.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "game/menus/LanguageChoice.h"
#include "game/menus/LocalizationText.h"
#include "game/menus/TranslatedDropdown.h"
#include "game/menus/TranslatedLabel.h"

namespace game {

void LabelTranslation::MarkAll() {
    // The count is taken before the walk, so objects made during it cause another walk later.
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

bool LabelTranslation::HasChinese(std::string_view text) {
    // The bound leaves two bytes after the lead byte, so a sequence cut off at the end is never
    // read past.
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Lead bytes E0 to EF start three-byte UTF-8 sequences, the form of all the ranges tested
        // below. For example, E4 B8 AD gives 4000 + E00 + 2D = 4E2D, an ideograph.
        if (lead < 0xE0 || lead >= 0xF0) continue;
        const unsigned c = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        // CJK punctuation, ideographs (with extension A) and the full-width forms.
        if ((c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
    }
    return false;
}

std::vector<std::string> LabelTranslation::ShownChinese(const engine::Scene& scene) {
    std::vector<std::string> found;
    scene.ForEachObject(
        [&](engine::GameObject* g) {
            const std::string* text = nullptr;
            // A disabled Label does not end the search: the object's WorldLabel is then tried.
            if (auto* label = g->GetComponent<engine::Label>(); label && label->enabled()) text = &label->text;
            else if (auto* world = g->GetComponent<engine::WorldLabel>(); world && world->enabled()) text = &world->text;
            if (!text || !HasChinese(*text) || g->GetComponentInParent<LanguageChoice>()) return;
            std::string path = g->name();
            // Parents are put in front one at a time, so the path reads from the root down to the
            // label.
            for (engine::Transform* t = g->transform()->Parent(); t; t = t->Parent()) path = t->gameObject()->name() + "/" + path;
            found.push_back(path + ": " + *text);
        },
        false);
    return found;
}

void LabelTranslation::AfterLateUpdate() {
    // While the scene is clearing, the stored count stays as it is, so the walk is put off rather
    // than lost.
    if (scene.ObjectsMade() != seen && !scene.IsClearing()) MarkAll();
}

} // namespace game
