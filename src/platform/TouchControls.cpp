/*
 * Turns pointer presses into a movement stick, a look pad and buttons, and writes their state to
 * engine::Input under the Touch source. Layout sets the built-in places and BindRig, called after
 * it, replaces them with those of a rig that is shown. HitTest picks the control for a new
 * pointer, which then keeps it wherever it moves. Feed turns the pointer table into axes and
 * buttons and empties the look movement gathered since the last call; Paint reads the same table
 * and changes nothing.
 */
#include "platform/TouchControls.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/UiPainter.h"
#include <imgui.h>

namespace platform {

using engine::Input;
using engine::Vec2;

void TouchControls::Layout(Vec2 screen) {
    screenSize = screen;
    // Sizes follow the shorter side, so the controls keep their proportions in portrait and
    // landscape. On 1280 x 720 the stick has radius 93.6 around (149.8, 570.2), the look area
    // starts at x 576, and r is 50.4, which puts Fire1 at (1179.2, 619.2) with radius 63.
    const float unit = std::min(screen.x, screen.y);
    moveRadius = unit * 0.13f;
    moveCentre = Vec2(moveRadius * 1.6f, screen.y - moveRadius * 1.6f);
    lookLeft = screen.x * 0.45f;
    const float r = unit * 0.07f;
    const Vec2 base(screen.x - r * 2.0f, screen.y - r * 2.0f);
    buttons = {Button{Control::Fire1, base, r * 1.25f, "互动"},
               Button{Control::Jump, base + Vec2(-r * 3.0f, r * 0.2f), r, "跳跃"},
               Button{Control::Fire2, base + Vec2(-r * 0.3f, -r * 3.0f), r, "技能"},
               Button{Control::KeyF, base + Vec2(-r * 3.2f, -r * 2.6f), r * 0.85f, "搜索"},
               Button{Control::KeyG, base + Vec2(-r * 5.6f, r * 0.4f), r * 0.85f, "丢弃"}};
}

namespace {
// A rig rectangle in screen pixels; false when it is missing or hidden.
bool pixelRect(const engine::RectTransform* rt, Vec2& lo, Vec2& hi) {
    // The rectangle is in canvas units and the scale factor makes it pixels. An empty rectangle
    // also gives false although lo and hi have been written, so callers must go by the result.
    if (!rt || !rt->gameObject()->activeInHierarchy()) return false;
    const engine::Canvas* canvas = rt->GetComponentInParent<engine::Canvas>();
    float k = canvas ? canvas->ScaleFactor() : 1.0f;
    engine::Rect r = rt->WorldRect();
    lo = Vec2(r.x, r.y) * k;
    hi = Vec2(r.x + r.width, r.y + r.height) * k;
    return hi.x > lo.x && hi.y > lo.y;
}
// The root must not be null. A missing child, or one without a RectTransform, gives null, which
// pixelRect accepts.
engine::RectTransform* rectOf(const engine::GameObject* root, const char* name) {
    engine::Transform* t = root->transform()->FindDeep(name);
    return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}
} // namespace

void TouchControls::BindRig(const engine::Scene* scene) {
    // A reloaded scene may reuse the address: look again whenever the rig is gone.
    if (scene != rigScene || !rig.Get()) {
        // The parts are looked up together with the rig and kept. While the scene has no rig this
        // search runs on every call, so one that appears later is still picked up.
        rigScene = scene;
        rig = nullptr;
        if (scene) rig = scene->FindIncludingInactive("TouchControls");
        engine::GameObject* root = rig.Get();
        rigStick = root ? rectOf(root, "MoveStick") : nullptr;
        rigLook = root ? rectOf(root, "LookPad") : nullptr;
        rigJump = root ? rectOf(root, "JumpButton") : nullptr;
        rigUse = root ? rectOf(root, "UseButton") : nullptr;
        rigKnob = nullptr;
        if (engine::RectTransform* st = rigStick.Get()) rigKnob = rectOf(st->gameObject(), "Knob");
    }
    // A hidden rig still counts as bound: Active then answers false instead of falling back to the
    // built-in controls.
    rigBound = rig.Get() != nullptr;
    lookRectValid = false;
    if (!rigBound || !rig->activeInHierarchy()) return;
    Vec2 lo, hi;
    if (pixelRect(rigStick.Get(), lo, hi)) {
        moveCentre = (lo + hi) * 0.5f;
        moveRadius = (hi.x - lo.x) * 0.5f;
    }
    lookRectValid = pixelRect(rigLook.Get(), lookMin, lookMax);
    // Shown rig buttons are packed from the front and the remaining entries become None, which
    // HitTest and Paint skip. With just the jump button shown, entry 0 is Jump and 1 to 4 are
    // None. The built-in entries are overwritten here, so Layout has to run again before they can
    // serve.
    int n = 0;
    for (auto [rt, control] : {std::pair{rigUse.Get(), Control::Fire1}, std::pair{rigJump.Get(), Control::Jump}}) {
        if (pixelRect(rt, lo, hi)) buttons[static_cast<size_t>(n++)] = Button{control, (lo + hi) * 0.5f, (hi.x - lo.x) * 0.5f, ""};
    }
    for (size_t i = static_cast<size_t>(n); i < buttons.size(); ++i) buttons[i] = Button{Control::None, Vec2(-1e6f), 0.0f, ""};
}

bool TouchControls::Active() const {
    if (!Input::MobileMode()) return false;
    if (!rigBound) return true;
    const engine::GameObject* root = rig.Get();
    // A rig destroyed since the last BindRig counts as hidden until BindRig looks again.
    return root && root->activeInHierarchy();
}

bool TouchControls::IsRigObject(const engine::GameObject* g) const {
    const engine::GameObject* root = rig.Get();
    return root && g && g->transform()->IsChildOf(root->transform());
}

TouchControls::Control TouchControls::HitTest(Vec2 p) const {
    if (!Active()) return Control::None;
    // Buttons come before the stick and the look area because the built-in ones lie inside the
    // look area and would otherwise never be hit. Their reach is a tenth larger than drawn: radius
    // 50 answers up to 55 pixels.
    for (const Button& b : buttons)
        if (b.control != Control::None && glm::length(p - b.centre) <= b.radius * 1.1f) return b.control;
    // The built-in stick also takes presses up to half a radius outside its ring; the rig's stick
    // keeps to its own size.
    if (glm::length(p - moveCentre) <= moveRadius * (rigBound ? 1.0f : 1.5f)) return Control::MoveStick;
    if (rigBound) {
        if (lookRectValid && p.x >= lookMin.x && p.y >= lookMin.y && p.x <= lookMax.x && p.y <= lookMax.y)
            return Control::LookPad;
        return Control::None;
    }
    if (p.x >= lookLeft) return Control::LookPad;
    return Control::None;
}

TouchControls::Pointer* TouchControls::Find(long long id) {
    for (Pointer& p : pointers)
        if (p.id == id && p.control != Control::None) return &p;
    return nullptr;
}

bool TouchControls::PointerDown(long long id, Vec2 at) {
    Control c = HitTest(at);
    if (c == Control::None) return false;
    // An id that is already down reuses its slot, so no id holds two. With every slot taken the
    // press is refused. The stick measures from its centre, so an off-centre press steers at once,
    // while a look pointer starts neutral where it landed.
    Pointer* slot = Find(id);
    if (!slot)
        for (Pointer& p : pointers)
            if (p.control == Control::None) {
                slot = &p;
                break;
            }
    if (!slot) return false;
    *slot = Pointer{id, c, c == Control::MoveStick ? moveCentre : at, at, at};
    return true;
}

void TouchControls::PointerMove(long long id, Vec2 at) {
    if (Pointer* p = Find(id)) {
        // Several moves may arrive between two Feed calls, so they are summed. The step needs the
        // old position and must be taken before it is overwritten.
        if (p->control == Control::LookPad) lookAccum += at - p->current;
        p->current = at;
    }
}

void TouchControls::PointerUp(long long id) {
    // The gathered look movement stays, so the end of a quick swipe still reaches the next Feed.
    if (Pointer* p = Find(id)) *p = Pointer{};
}

void TouchControls::ReleaseAll() {
    for (Pointer& p : pointers) p = Pointer{};
    lookAccum = Vec2(0.0f);
}

Vec2 TouchControls::StickValue(const Pointer& p, float radius) const {
    // With radius 100, a drag of 30 right and 40 up gives (0.3, 0.4), a drag of 300 right is cut
    // to (1, 0), and one of 10 falls in the default dead zone of 0.12 and gives zero. The floor of
    // 1 prevents a division by zero.
    Vec2 d = (p.current - p.origin) / std::max(1.0f, radius);
    d.y = -d.y; // screen y runs down; the stick's forward is up
    float len = glm::length(d);
    if (len < deadZone) return Vec2(0.0f);
    if (len > 1.0f) d /= len;
    return d;
}

void TouchControls::Feed() {
    using S = Input::Source;
    Vec2 move(0.0f), steer(0.0f);
    bool held[static_cast<int>(Control::Count)] = {};
    for (const Pointer& p : pointers) {
        if (p.control == Control::None) continue;
        held[static_cast<int>(p.control)] = true;
        if (p.control == Control::MoveStick) move = StickValue(p, moveRadius);
        // A look pointer feeds two things: its distance from where it landed steers, and its
        // movement becomes mouse motion below.
        if (p.control == Control::LookPad) steer = StickValue(p, moveRadius);
    }
    const bool on = Active();
    // Pointers still down when the controls go away are dropped, and neutral values are written
    // below in place of the last ones.
    if (!on) {
        ReleaseAll();
        move = steer = Vec2(0.0f);
        for (bool& h : held) h = false;
    }
    Input::SetAxis(S::Touch, Input::AxisIndex("Horizontal"), move.x);
    Input::SetAxis(S::Touch, Input::AxisIndex("Vertical"), move.y);
    Input::SetAxis(S::Touch, Input::AxisIndex("Horz1"), steer.x);
    Input::SetAxis(S::Touch, Input::AxisIndex("Vert1"), steer.y);
    // Dragging up looks up: "Mouse Y" grows upwards like a mouse.
    Input::SetAxis(S::Touch, Input::AxisIndex("Mouse X"), lookAccum.x / lookPixelsPerUnit);
    Input::SetAxis(S::Touch, Input::AxisIndex("Mouse Y"), -lookAccum.y / lookPixelsPerUnit);
    // Each drag counts in one call only: 12 pixels to the right at 6 pixels per unit gave "Mouse
    // X" 2 once.
    lookAccum = Vec2(0.0f);
    Input::SetButton(S::Touch, Input::ButtonIndex("Jump"), held[static_cast<int>(Control::Jump)]);
    Input::SetButton(S::Touch, Input::ButtonIndex("Fire1"), held[static_cast<int>(Control::Fire1)]);
    Input::SetButton(S::Touch, Input::ButtonIndex("Fire2"), held[static_cast<int>(Control::Fire2)]);
    touchKeyF = held[static_cast<int>(Control::KeyF)];
    touchKeyG = held[static_cast<int>(Control::KeyG)];
    touchJump = held[static_cast<int>(Control::Jump)];
    // The rig's knob follows the stick (canvas units).
    if (engine::RectTransform* knob = rigKnob.Get()) {
        const engine::Canvas* canvas = knob->GetComponentInParent<engine::Canvas>();
        float k = canvas ? canvas->ScaleFactor() : 1.0f;
        // The minus undoes StickValue's flip. Dividing by the scale turns pixels into canvas
        // units: radius 120 at scale 1.5 moves the knob at most 48 units.
        knob->anchoredPosition = Vec2(move.x, -move.y) * (moveRadius * 0.6f / std::max(k, 1e-4f));
    }
}

void TouchControls::Paint(ImDrawList* list, UiPainter& painter) const {
    if (!Active()) return;
    const Pointer* movePtr = nullptr;
    const Pointer* lookPtr = nullptr;
    bool held[static_cast<int>(Control::Count)] = {};
    for (const Pointer& p : pointers) {
        if (p.control == Control::MoveStick) movePtr = &p;
        if (p.control == Control::LookPad) lookPtr = &p;
        if (p.control != Control::None) held[static_cast<int>(p.control)] = true;
    }
    const ImU32 ring = IM_COL32(255, 255, 255, 70), knob = IM_COL32(255, 255, 255, 150);
    if (rigBound) {
        // The canvas paints the rig; only the floating look stick is shown here.
        if (lookPtr) list->AddCircle(ImVec2(lookPtr->origin.x, lookPtr->origin.y), moveRadius * 0.6f, ring, 48, 2.0f);
        return;
    }
    list->AddCircleFilled(ImVec2(moveCentre.x, moveCentre.y), moveRadius, IM_COL32(0, 0, 0, 50), 48);
    list->AddCircle(ImVec2(moveCentre.x, moveCentre.y), moveRadius, ring, 48, 3.0f);
    Vec2 k = moveCentre;
    // Going through StickValue keeps the knob's centre within the ring and at rest inside the dead
    // zone, so it shows what Feed sends.
    if (movePtr) {
        Vec2 v = StickValue(*movePtr, moveRadius);
        k = moveCentre + Vec2(v.x, -v.y) * moveRadius;
    }
    list->AddCircleFilled(ImVec2(k.x, k.y), moveRadius * 0.42f, knob, 32);
    if (lookPtr) {
        list->AddCircle(ImVec2(lookPtr->origin.x, lookPtr->origin.y), moveRadius, ring, 48, 2.0f);
        list->AddCircleFilled(ImVec2(lookPtr->current.x, lookPtr->current.y), moveRadius * 0.3f, IM_COL32(255, 255, 255, 90), 32);
    }
    for (const Button& b : buttons) {
        if (b.control == Control::None) continue;
        bool down = held[static_cast<int>(b.control)];
        list->AddCircleFilled(ImVec2(b.centre.x, b.centre.y), b.radius, down ? IM_COL32(255, 190, 60, 170) : IM_COL32(0, 0, 0, 80), 40);
        list->AddCircle(ImVec2(b.centre.x, b.centre.y), b.radius, ring, 40, 3.0f);
        painter.DrawText(list, b.caption, b.radius * 0.55f, b.centre - Vec2(b.radius), b.centre + Vec2(b.radius),
                         UiPainter::HAlign::Center, UiPainter::VAlign::Middle, false, IM_COL32(255, 255, 255, 230), true,
                         false);
    }
}

} // namespace platform
