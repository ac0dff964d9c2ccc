/*
 * Drives one shop tile: Awake finds its parts by child name, Initialize fills them in and connects
 * the button, and Refresh switches the marks. A click goes from the button through Select to the
 * stored callback with the tile's index. The selected and locked states live in the active flags
 * of the child objects, and Selected and Locked read them back from there. Awake has to run before
 * Initialize unless the references are set beforehand, since a missing part is skipped without a
 * message.
 */
#include "game/progression/GlassesUI.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include <vector>

namespace game {

namespace {
void SetShown(const engine::Ref<engine::GameObject>& g, bool shown) {
    if (auto* o = g.Get(); o && o->activeSelf() != shown) o->SetActive(shown);
}
} // namespace

void GlassesUI::Awake() {
    if (!button) button = GetComponentInChildren<engine::Button>(true);
    if (auto* t = transform()->FindDeep("ItemIcon")) glassesIcon = t->GetComponent<engine::Image>();
    if (auto* t = transform()->FindDeep("Lock")) lockIcon = t->GetComponent<engine::Image>();
    if (auto* t = transform()->FindDeep("CoinAmount")) priceObject = t->gameObject();
    if (auto* t = transform()->FindDeep("Selected")) selectedIndicator = t->gameObject();
    if (!priceText) priceText = GetComponentInChildren<engine::Label>(true);
    // Clicks go through the pictures and labels to the button.
    if (auto* i = glassesIcon.Get()) i->raycastTarget = false;
    if (auto* i = lockIcon.Get()) i->raycastTarget = false;
    if (auto* l = priceText.Get()) l->raycastTarget = false;
    if (auto* s = selectedIndicator.Get())
    {
        std::vector<engine::Graphic*> graphics;
        s->GetComponentsInChildren<engine::Graphic>(graphics, true);
        for (auto* g : graphics) g->raycastTarget = false;
    }
}

void GlassesUI::Initialize(int index, const std::string& icon, int price, bool locked,
                           std::function<void(int)> callback) {
    glassesIndex = index;
    onClick = std::move(callback);
    if (auto* i = glassesIcon.Get()) i->sprite = icon;
    if (auto* l = priceText.Get()) l->text = std::to_string(price);
    if (auto* b = button.Get()) {
        // Clearing first keeps one listener when a tile is initialized again, so a click reports
        // once.
        b->onClick.RemoveAllListeners();
        engine::Ref<GlassesUI> self(this);
        b->onClick.AddListener([self] {
            if (auto* t = self.Get()) t->Select();
        });
    }
    // A new tile starts unselected; showing it as selected takes a later Refresh.
    Refresh(false, locked);
}

void GlassesUI::Refresh(bool selected, bool locked) {
    SetShown(selectedIndicator, selected);
    if (auto* i = lockIcon.Get(); i && i->gameObject()->activeSelf() != locked) i->gameObject()->SetActive(locked);
    // The price shows only while the item is locked.
    SetShown(priceObject, locked);
}

void GlassesUI::Select() {
    if (onClick) onClick(glassesIndex);
}

bool GlassesUI::Selected() const {
    const auto* s = selectedIndicator.Get();
    return s && s->activeSelf();
}

bool GlassesUI::Locked() const {
    const auto* i = lockIcon.Get();
    return i && i->gameObject()->activeSelf();
}

} // namespace game
