/*
 * Lays out UI rectangles, applies group state, runs the controls and routes pointer events to
 * them. Rectangles are resolved from parent to child in canvas units, and the paint list is built
 * by walking each canvas the same way. Hit testing reads that screen paint list backwards, so what
 * is drawn on top is also what is hit. A press remembers its control in file-level state, and
 * later moves and the release go to that control until the release or a reset clears it.
 */
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEvents.h"
#include <algorithm>
#include <cmath>

namespace engine {

// The anchors pick a part of the parent and sizeDelta is added to its size. With a parent 200
// wide, anchors 0 to 1, a pivot of 0.5 and a sizeDelta of -20, the width is 180 and x is 10; with
// both anchors at 0.5 and a sizeDelta of 50, the width is 50 and x is 75.
Rect RectTransform::Resolve(const Rect& parent) const {
    const float minX = parent.x + anchorMin.x * parent.width;
    const float maxX = parent.x + anchorMax.x * parent.width;
    const float minY = parent.y + anchorMin.y * parent.height;
    const float maxY = parent.y + anchorMax.y * parent.height;
    Rect r;
    r.width = (maxX - minX) + sizeDelta.x;
    r.height = (maxY - minY) + sizeDelta.y;
    const float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    const float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    r.x = pivotX - pivot.x * r.width;
    r.y = pivotY - pivot.y * r.height;
    return r;
}

namespace {
// A UI object's own scale as its rectangle takes it (x and y); a canvas root is not scaled here.
Vec2 OwnScale(const RectTransform& rt) {
    if (rt.gameObject()->GetComponent<Canvas>()) return Vec2(1.0f);
    const Vec3 s = rt.transform()->localScale();
    return {s.x, s.y};
}
} // namespace

// The same layout as Resolve with scales applied. In a parent 200 wide with anchors and pivot at
// 0.5, sizeDelta 50, anchoredPosition 10, inherited 2 and own 0.5, the pivot lands at 120, the
// width is 50 * 2 * 0.5 = 50 and x is 95. The parent's rectangle already carries its scale, so
// only the offsets and sizes take `inherited`.
Rect RectTransform::ResolveScaled(const Rect& parent, Vec2 inherited, Vec2 own) const {
    const float minX = parent.x + anchorMin.x * parent.width;
    const float maxX = parent.x + anchorMax.x * parent.width;
    const float minY = parent.y + anchorMin.y * parent.height;
    const float maxY = parent.y + anchorMax.y * parent.height;
    // Offsets and sizes are in the scaled parent's units; the object then scales about its pivot.
    const float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x * inherited.x;
    const float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y * inherited.y;
    Rect r;
    r.width = ((maxX - minX) + sizeDelta.x * inherited.x) * own.x;
    r.height = ((maxY - minY) + sizeDelta.y * inherited.y) * own.y;
    r.x = pivotX - pivot.x * r.width;
    r.y = pivotY - pivot.y * r.height;
    return r;
}

Rect RectTransform::WorldRect() const {
    Vec2 scale(1.0f);
    return WorldRect(scale);
}

// Climbs to the nearest ancestor with a RectTransform and recurses from there, so the result
// builds up from the canvas down. `scale` returns the product of the own scales on the way, which
// a child needs as its `inherited`.
Rect RectTransform::WorldRect(Vec2& scale) const {
    const Vec2 own = OwnScale(*this);
    const GameObject* parentObject = gameObject()->ParentObject();
    const Rect screen{0, 0, Canvas::ScreenSize().x, Canvas::ScreenSize().y};
    scale = own;
    if (auto* canvas = gameObject()->GetComponent<Canvas>()) return Resolve(canvas->CanvasRect());
    if (!parentObject) return ResolveScaled(screen, Vec2(1.0f), own);
    // A plain object in between passes its parent's rectangle through.
    for (const GameObject* g = parentObject; g; g = g->ParentObject()) {
        // Tested before the canvas, so a canvas root that has a RectTransform answers through its
        // own WorldRect.
        if (auto* rt = g->GetComponent<RectTransform>()) {
            Vec2 inherited(1.0f);
            const Rect parentRect = rt->WorldRect(inherited);
            scale = inherited * own;
            return ResolveScaled(parentRect, inherited, own);
        }
        if (auto* canvas = g->GetComponent<Canvas>()) return ResolveScaled(canvas->CanvasRect(), Vec2(1.0f), own);
    }
    return ResolveScaled(screen, Vec2(1.0f), own);
}

float Canvas::ScaleFactor() const {
    if (mode == Mode::World) return 1.0f;
    // Blends the two ratios as logarithms, so doubling and halving cancel out evenly. With a
    // reference of 1920x1080, a screen of 3840x1080 and a match of 0.5, the logs are 1 and 0 and
    // the factor is 2^0.5, about 1.41.
    const float logW = std::log2(screenSize.x / referenceResolution.x);
    const float logH = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * matchWidthOrHeight);
}

Rect Canvas::CanvasRect() const {
    if (mode == Mode::World) {
        if (auto* rt = gameObject()->GetComponent<RectTransform>()) return Rect{0, 0, rt->sizeDelta.x, rt->sizeDelta.y};
        return Rect{0, 0, referenceResolution.x, referenceResolution.y};
    }
    const float s = ScaleFactor();
    // Dividing by the factor gives the size in canvas units; ScreenToCanvas divides pointer
    // positions by the same factor, so the two agree.
    return Rect{0, 0, screenSize.x / s, screenSize.y / s};
}

namespace {
// Alpha, interactable and raycast-blocking state from the CanvasGroups above an object.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
// The walk begins at the object itself, so its own CanvasGroup counts too. Alphas multiply, while
// one false flag is enough to switch the whole chain off.
GroupState groupsAbove(const GameObject* g) {
    GroupState s;
    for (; g; g = g->ParentObject()) {
        if (auto* group = g->GetComponent<CanvasGroup>(); group && group->enabled()) {
            s.alpha *= group->alpha;
            s.interactable = s.interactable && group->interactable;
            s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts;
            // The group that ignores its parents still applies its own values; only the ones above
            // it are left out.
            if (group->ignoreParentGroups) break;
        }
        // Tested after the group, so a CanvasGroup on the canvas object itself still counts.
        if (g->GetComponent<Canvas>()) break;
    }
    return s;
}
} // namespace

float Graphic::EffectiveAlpha() const { return color.a * groupsAbove(gameObject()).alpha; }

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && groupsAbove(gameObject()).interactable;
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerUp(Vec2, bool inside) {
    // Click has already raised onClick when it returns true, so one release never raises both
    // events.
    if (!inside || Click()) return;
    // A refusal is raised only when the button's own flag is what blocks it; a disabled button or
    // one locked by a group stays silent.
    if (!interactable && IsActiveAndEnabled() && groupsAbove(gameObject()).interactable) onRefusedClick.Invoke();
}

float Slider::Clean(float v) const {
    // A NaN would pass through the clamp and never equal itself in SetValue, so it is replaced
    // first.
    if (!std::isfinite(v)) v = minValue;
    // std::clamp needs its bounds in order, and the slider's ends may be given reversed.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Clean(v);
    // Stops a listener that sets the same value again from looping.
    if (v == currentValue) return;
    // The value and the visuals are updated before the event, so listeners see the slider in its
    // new state.
    currentValue = v;
    UpdateVisuals();
    onValueChanged.Invoke(currentValue);
}

void Slider::SetValueWithoutNotify(float v) {
    currentValue = Clean(v);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = std::clamp(NormalizedValue(), 0.0f, 1.0f);
    if (Image* fill = fillImage.Get()) {
        // A fill mode already chosen on the image is kept; only None is replaced, as fillAmount
        // needs a mode to act on.
        if (fill->fill == Image::Fill::None) fill->fill = Image::Fill::Horizontal;
        fill->fillAmount = t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        // Both anchors go to the same fraction with a centred pivot and no offset, so the handle's
        // middle sits on the value at any slider width.
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
        handle->pivot.x = 0.5f;
        handle->anchoredPosition.x = 0.0f;
    }
}

void Toggle::UpdateVisuals() {
    if (RectTransform* k = knob.Get()) {
        // The knob keeps its inset from the end it sits at.
        const float inset = std::fabs(k->anchoredPosition.x);
        const float end = on ? 1.0f : 0.0f;
        k->anchorMin.x = end;
        k->anchorMax.x = end;
        k->pivot.x = end;
        k->anchoredPosition.x = on ? -inset : inset;
    }
    if (Image* b = background.Get()) b->color = on ? onColor : offColor;
}

float Slider::NormalizedValue() const {
    // Equal ends would divide by zero. Reversed ends work, since both differences change sign:
    // from 10 to 0, a value of 7.5 gives 0.25.
    return maxValue == minValue ? 0.0f : (currentValue - minValue) / (maxValue - minValue);
}

void Slider::OnPointerDown(Vec2 p) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->WorldRect();
    // Pointer and rectangle are both in canvas units here. A press at x 150 on a slider from 100
    // to 300 gives 0.25, and a drag past either end stays at that end.
    float t = r.width > 0 ? std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
    SetValue(minValue + (maxValue - minValue) * t);
}

std::string InputField::Limit(const std::string& t) const {
    if (characterLimit <= 0) return t;
    int count = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        // UTF-8 continuation bytes look like 10xxxxxx, so only the first byte of each character
        // counts. The cut falls on such a first byte and never splits a character: with a limit of
        // 2, "aéb" becomes "aé", which is three bytes.
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) {
            if (count == characterLimit) return t.substr(0, i);
            ++count;
        }
    }
    return t;
}

void InputField::SetText(const std::string& t) {
    std::string limited = Limit(t);
    // Compared after the limit, so typing past a full field raises no event.
    if (limited == value) return;
    value = std::move(limited);
    onValueChanged.Invoke(value);
}

// ---- paint order and pointer ----

namespace {
void collect(const Canvas* canvas, GameObject* g, const Rect& parentRect, Vec2 parentScale, float parentAlpha,
             std::vector<UiEvents::Item>& out, Canvas* owner) {
    if (!g->activeInHierarchy()) return;
    Rect rect = parentRect;
    Vec2 scale = parentScale;
    // The canvas object is left out because `parentRect` already is its rectangle; resolving it
    // again would apply its anchors twice.
    if (auto* rt = g->GetComponent<RectTransform>(); rt && g->GetComponent<Canvas>() != canvas) {
        const Vec3 own = g->transform()->localScale();
        rect = rt->ResolveScaled(parentRect, parentScale, {own.x, own.y});
        scale = parentScale * Vec2(own.x, own.y);
    }
    float alpha = parentAlpha;
    if (auto* group = g->GetComponent<CanvasGroup>(); group && group->enabled())
        alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    if (g != canvas->gameObject() && g->GetComponent<Canvas>()) return; // nested canvases paint themselves
    // An object's graphics go in before those of its children, and children in their order, so
    // later items paint over earlier ones.
    for (const auto& c : g->Components())
        if (auto* graphic = dynamic_cast<Graphic*>(c.get()); graphic && graphic->enabled())
            out.push_back({owner, graphic, rect, alpha * graphic->color.a});
    for (size_t i = 0, n = g->ChildCount(); i < n; ++i) collect(canvas, g->ChildAt(i), rect, scale, alpha, out, owner);
}

// The raw pointer is only compared, never followed; calls go through what pressedRef returns.
Selectable* pressed = nullptr;
Ref<Selectable> pressedRef;
UiEvents::PointerHook pointerHook;
} // namespace

void UiEvents::CollectPaintOrder(const Scene& scene, std::vector<Item>& out) {
    out.clear();
    // Painted and hit-tested every frame: the scratch list keeps its storage.
    static std::vector<Canvas*> canvases;
    canvases.clear();
    scene.FindObjectsOfType<Canvas>(canvases, false);
    std::erase_if(canvases, [](Canvas* c) { return c->mode != Canvas::Mode::Screen; });
    // By sorting order, then scene order (the order found), without stable_sort's buffer.
    static std::vector<std::pair<Canvas*, size_t>> ordered;
    ordered.clear();
    for (size_t i = 0; i < canvases.size(); ++i) ordered.emplace_back(canvases[i], i);
    // The index breaks ties between equal sorting orders, which std::sort alone may leave in any
    // order.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return a.first->sortingOrder != b.first->sortingOrder ? a.first->sortingOrder < b.first->sortingOrder
                                                              : a.second < b.second;
    });
    for (const auto& [canvas, index] : ordered)
        collect(canvas, canvas->gameObject(), canvas->CanvasRect(), Vec2(1.0f), 1.0f, out, canvas);
}

void UiEvents::CollectWorldPaintOrder(const Scene& scene, std::vector<Item>& out) {
    out.clear();
    static std::vector<Canvas*> canvases;
    canvases.clear();
    scene.FindObjectsOfType<Canvas>(canvases, false);
    for (Canvas* canvas : canvases)
        if (canvas->mode == Canvas::Mode::World)
            collect(canvas, canvas->gameObject(), canvas->CanvasRect(), Vec2(1.0f), 1.0f, out, canvas);
}

Vec2 UiEvents::ScreenToCanvas(const Canvas& canvas, Vec2 px) { return px / canvas.ScaleFactor(); }

namespace {
Graphic* topGraphic(const Scene& scene, Vec2 px) {
    static std::vector<UiEvents::Item> items; // reused: the shell asks every frame
    UiEvents::CollectPaintOrder(scene, items);
    // Back to front in the list, so the first match is the topmost graphic.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || it->alpha <= 0.001f) continue;
        if (!groupsAbove(it->graphic->gameObject()).blocksRaycasts) continue;
        // Each canvas may have its own scale, so the point is converted for each item.
        if (it->rect.Contains(UiEvents::ScreenToCanvas(*it->canvas, px))) return it->graphic;
    }
    return nullptr;
}
} // namespace

// Only the topmost graphic is asked, so a panel without a Selectable above it yields null and
// covers the controls behind it.
Selectable* UiEvents::HitTest(const Scene& scene, Vec2 px) {
    Graphic* g = topGraphic(scene, px);
    if (!g) return nullptr;
    for (const GameObject* o = g->gameObject(); o; o = o->ParentObject()) {
        if (auto* s = o->GetComponent<Selectable>()) return s;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool UiEvents::IsPointerOverUi(const Scene& scene, Vec2 px) { return topGraphic(scene, px) != nullptr; }

namespace {
Vec2 toCanvas(Selectable* s, Vec2 px) {
    if (auto* canvas = s->GetComponentInParent<Canvas>()) return UiEvents::ScreenToCanvas(*canvas, px);
    return px;
}
} // namespace

void UiEvents::SetPointerHook(PointerHook hook) { pointerHook = std::move(hook); }

void UiEvents::PointerDown(const Scene& scene, Vec2 px) {
    if (pointerHook && !pointerHook(PointerPhase::Down, px)) return;
    Selectable* s = HitTest(scene, px);
    // Kept even when the control is not interactable, because the release must still reach it for
    // a button to raise onRefusedClick.
    pressedRef = s;
    pressed = s;
    if (s && s->IsInteractable()) s->OnPointerDown(toCanvas(s, px));
}

void UiEvents::PointerMove(const Scene&, Vec2 px) {
    if (pointerHook && !pointerHook(PointerPhase::Move, px)) return;
    if (Selectable* s = pressedRef.Get(); s && s == pressed) s->OnPointerDrag(toCanvas(s, px));
}

void UiEvents::PointerUp(const Scene& scene, Vec2 px) {
    if (pointerHook && !pointerHook(PointerPhase::Up, px)) return;
    Selectable* s = pressedRef.Get();
    // Cleared before the control is called, so a handler that starts or resets a press works on
    // fresh state.
    pressedRef = nullptr;
    pressed = nullptr;
    if (!s) return;
    // The release counts as inside only if a new hit test finds the same control, so something
    // that has come to cover it makes it false.
    bool inside = HitTest(scene, px) == s;
    s->OnPointerUp(toCanvas(s, px), inside);
}

void UiEvents::ResetPointer() {
    pressedRef = nullptr;
    pressed = nullptr;
}

} // namespace engine
