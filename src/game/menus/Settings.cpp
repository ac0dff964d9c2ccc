/*
 * Lets the player move and scale the on-screen controls, and carries the layout between three
 * lists matched by index: UIReference gives the defaults, UI is the set being edited and UIGame
 * receives the result. Loading fills UI from the defaults and then from the stored layout; saving
 * stores UI and copies it on. PressButton selects a control and frames it, and ScaleCurrent and
 * the drag in Update act on that selection.
 */
#include "game/menus/Settings.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include <algorithm>
#include <string>

namespace game {

void Settings::Start() {
    UpdateHUD();
    // The saved layout reaches the flight's controls at every load, not only when saved.
    ApplyGameLayout();
}

void Settings::Copy(const std::vector<engine::Ref<engine::RectTransform>>& source,
                    const std::vector<engine::Ref<engine::RectTransform>>& target) {
    // The shorter list sets the count, and a missing control is skipped without shifting the pairs
    // after it.
    for (size_t i = 0, n = std::min(source.size(), target.size()); i < n; ++i) {
        const engine::RectTransform* from = source[i].Get();
        engine::RectTransform* to = target[i].Get();
        if (!from || !to) continue;
        to->anchoredPosition = from->anchoredPosition;
        to->transform()->SetLocalScale(from->transform()->localScale());
    }
}

std::vector<HudLayout::Entry> Settings::Entries(const std::vector<engine::Ref<engine::RectTransform>>& list) {
    std::vector<HudLayout::Entry> entries;
    entries.reserve(list.size());
    for (const auto& r : list) {
        const engine::RectTransform* rt = r.Get();
        // A missing control still gets an entry, as the position in the list is what ties an entry
        // to its control.
        entries.push_back(rt ? HudLayout::Entry{rt->anchoredPosition, rt->transform()->localScale().x}
                             : HudLayout::Entry{});
    }
    return entries;
}

HudLayout::Bounds Settings::OnScreenBounds(const engine::RectTransform* control) {
    HudLayout::Bounds b;
    if (!control) return b;
    const engine::GameObject* parent = control->gameObject()->ParentObject();
    const engine::RectTransform* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    const auto* canvas = control->GetComponentInParent<engine::Canvas>();
    if (!parentRect || !canvas) return b;
    // The pivot stays inside the canvas grown by half the control: part of it is always in view.
    const engine::Rect area = canvas->CanvasRect();
    const engine::Rect p = parentRect->WorldRect();
    // The anchor point comes from anchorMin alone, so the bounds fit controls whose two anchors
    // coincide.
    const engine::Vec2 anchor{p.x + control->anchorMin.x * p.width, p.y + control->anchorMin.y * p.height};
    const engine::Vec2 half = control->sizeDelta * 0.5f;
    // Bounds are offsets from the anchor, like anchoredPosition. For a canvas from 0 to 1000, a
    // control 100 wide and an anchor at 500, x runs from -550 to 550.
    b.min = engine::Vec2(area.x, area.y) - half - anchor;
    b.max = engine::Vec2(area.x + area.width, area.y + area.height) + half - anchor;
    return b;
}

void Settings::UpdateHUD() {
    // The defaults go in first: LoadHUD takes the current state of its targets as the fallback
    // values, and earlier edits must not count as such.
    Copy(UIReference, UI);
    if (engine::Prefs::HasKey(LayoutKey)) LoadHUD(UI);
}

void Settings::LoadHUD(const std::vector<engine::Ref<engine::RectTransform>>& targets) {
    const std::vector<HudLayout::Entry> defaults = Entries(targets);
    std::vector<HudLayout::Bounds> bounds;
    bounds.reserve(targets.size());
    for (const auto& t : targets) bounds.push_back(OnScreenBounds(t.Get()));
    std::vector<HudLayout::Entry> loaded;
    // When the stored text cannot be parsed, the controls keep the layout they had on entry.
    if (!HudLayout::Parse(engine::Prefs::GetString(LayoutKey), defaults, bounds, loaded)) return;
    for (size_t i = 0; i < targets.size(); ++i) {
        engine::RectTransform* rt = targets[i].Get();
        if (!rt) continue;
        rt->anchoredPosition = loaded[i].position;
        const engine::Vec3 s = rt->transform()->localScale();
        rt->transform()->SetLocalScale({loaded[i].scale, loaded[i].scale, s.z});
    }
}

void Settings::SaveHUD() {
    // Only the x scale is stored, since loading and ScaleCurrent give x and y the same scale.
    engine::Prefs::SetString(LayoutKey, HudLayout::Format(Entries(UI)));
    engine::Prefs::Save();
    Copy(UI, UIGame);
}

void Settings::ApplyGameLayout() { Copy(UI, UIGame); }

void Settings::ResetHud() {
    // Without the key, the next UpdateHUD stops at the defaults. UI is reset before it is copied
    // to UIGame, which would otherwise receive the edited layout.
    engine::Prefs::DeleteKey(LayoutKey);
    engine::Prefs::Save();
    Copy(UIReference, UI);
    Copy(UI, UIGame);
}

void Settings::PressButton(engine::RectTransform* control) {
    // Set before the check, so passing null clears the selection; the frame then stays where it
    // was.
    currentObject = control;
    engine::RectTransform* frame = SelectionUI.Get();
    if (!control || !frame) return;
    const engine::Rect r = control->WorldRect();
    const engine::GameObject* parent = frame->gameObject()->ParentObject();
    const engine::RectTransform* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Rect p = parentRect ? parentRect->WorldRect() : engine::Rect{};
    // The frame sits over the control, whatever its anchors.
    frame->anchorMin = frame->anchorMax = {0.0f, 0.0f};
    frame->pivot = {0.5f, 0.5f};
    // With the anchors in the parent's lower left corner, the position is the distance from there:
    // a parent corner at (100, 50) and a control centre at (300, 250) give (200, 200).
    frame->anchoredPosition = r.Center() - engine::Vec2(p.x, p.y);
    // The 16 extra units leave a margin of 8 on each side.
    frame->sizeDelta = {r.width + 16.0f, r.height + 16.0f};
}

void Settings::ScaleCurrent(float amount) {
    engine::RectTransform* c = currentObject.Get();
    if (!c) return;
    const engine::Vec3 s = c->transform()->localScale();
    // The amount is added, not multiplied: 1.0 with -0.1 gives 0.9. The lower limit keeps repeated
    // shrinking from reaching zero or turning the control over.
    const float next = std::max(HudLayout::MinScale, s.x + amount);
    c->transform()->SetLocalScale({next, next, s.z});
    // The control's rectangle has changed with its scale, so the frame is fitted again.
    if (currentObject) PressButton(c);
}

// Takes the point where the control's pivot should go and turns it into an offset from the anchor,
// held within OnScreenBounds.
void Settings::DragCurrentTo(engine::Vec2 canvasPoint) {
    engine::RectTransform* c = currentObject.Get();
    if (!c) return;
    const engine::GameObject* parent = c->gameObject()->ParentObject();
    const engine::RectTransform* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Rect p = parentRect ? parentRect->WorldRect() : engine::Rect{};
    const engine::Vec2 anchor{p.x + c->anchorMin.x * p.width, p.y + c->anchorMin.y * p.height};
    const HudLayout::Bounds b = OnScreenBounds(c);
    const engine::Vec2 offset = canvasPoint - anchor;
    // std::clamp needs a lower limit no greater than the upper one; the inner max ensures this
    // even for reversed bounds.
    c->anchoredPosition = {std::clamp(offset.x, b.min.x, std::max(b.min.x, b.max.x)),
                           std::clamp(offset.y, b.min.y, std::max(b.min.y, b.max.y))};
    PressButton(c);
}

void Settings::Update() {
    const bool down = engine::Input::GetButton("Fire1");
    const bool pressedNow = down && !pointerWasDown;
    // Kept up to date even while nothing is edited, so a button already held when the screen opens
    // does not count as a new press.
    pointerWasDown = down;
    const engine::GameObject* screen = changeHudScreen.Get();
    engine::RectTransform* control = currentObject.Get();
    const bool editing = screen && screen->activeInHierarchy() && control;
    // Releasing the button, hiding the screen or losing the selection ends the drag, and another
    // press is needed to resume.
    if (!editing || !down) {
        isDragging = false;
        return;
    }
    const auto* canvas = control->GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const engine::Rect area = canvas ? canvas->CanvasRect() : engine::Rect{};
    // Pixels become canvas units: at a scale factor of 2, a mouse x of 400 lies 200 units from the
    // canvas's left edge. A factor of zero or less counts as 1 to avoid dividing by it.
    const engine::Vec2 pointer =
        engine::Vec2(area.x, area.y) + engine::Input::MousePosition() / (scale > 0.0f ? scale : 1.0f);
    // A press that began before the screen was shown does not drag, nor one beside the selected
    // control (the toolbar, another control): the control is picked up where it was grabbed.
    if (pressedNow) {
        const engine::Rect r = control->WorldRect();
        isDragging = r.Contains(pointer);
        const engine::Vec2 pivotPoint{r.x + control->pivot.x * r.width, r.y + control->pivot.y * r.height};
        // Grabbing a control 30 units right of its pivot gives -30, so the pivot stays that far
        // left of the pointer and the control does not jump.
        grabOffset = pivotPoint - pointer;
    }
    if (isDragging) DragCurrentTo(pointer + grabOffset);
}

// Nothing is saved or copied here: edits reach the game's controls through SaveHUD or
// ApplyGameLayout.
void Settings::StartGame() {
    if (auto* rig = touchControls.Get()) rig->SetActive(true);
    if (auto* screen = changeHudScreen.Get()) screen->SetActive(false);
}

} // namespace game
