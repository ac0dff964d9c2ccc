#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include <array>
#include <string_view>

struct ImDrawList;

namespace engine {
class GameObject;
class Scene;
class RectTransform;
}

namespace platform {

class UiPainter;

// The on-screen controls of the mobile layout: a movement stick, a look pad (a floating stick
// that also steers) and action buttons, driven by touch or by the mouse; they feed engine::Input
// through the Touch source. When the scene has a touch-control rig (an object "TouchControls"
// with "MoveStick", "LookPad", "JumpButton" and "UseButton" on the canvas) the controls take
// their places from it, work only while it is shown, and the canvas paints them; otherwise a
// built-in layout is used and painted here.
class TouchControls {
public:
    static constexpr int MaxPointers = 8;
    enum class Control { None, MoveStick, LookPad, Jump, Fire1, Fire2, KeyF, KeyG, Count };

    // Places the built-in controls for a screen of that size (pixels).
    void Layout(engine::Vec2 screen);
    // Takes the layout from the scene's rig when it has one (call every frame, after Layout).
    void BindRig(const engine::Scene* scene);
    // The controls answer now: mobile mode, and the rig shown when there is one.
    bool Active() const;
    // True when the object belongs to the rig (its graphics hand pointers to the controls).
    bool IsRigObject(const engine::GameObject* g) const;
    // A pointer went down at a point; true when a control took it.
    bool PointerDown(long long pointerId, engine::Vec2 p);
    void PointerMove(long long pointerId, engine::Vec2 p);
    void PointerUp(long long pointerId);
    void ReleaseAll();
    // Writes this frame's stick, look and button state into engine::Input.
    void Feed();
    void Paint(ImDrawList* list, UiPainter& painter) const;
    // Keys the buttons stand for (F, G and Space), merged with the keyboard's by the shell.
    bool KeyF() const { return touchKeyF; }
    bool KeyG() const { return touchKeyG; }
    bool KeySpace() const { return touchJump; }
    // The control under a point, or None.
    Control HitTest(engine::Vec2 p) const;

    // Look pixels per unit of "Mouse X" / "Mouse Y".
    float lookPixelsPerUnit = 6.0f;
    float deadZone = 0.12f;

private:
    struct Pointer {
        long long id = -1;
        Control control = Control::None;
        engine::Vec2 origin{0.0f};
        engine::Vec2 current{0.0f};
        engine::Vec2 last{0.0f};
    };
    struct Button {
        Control control;
        engine::Vec2 centre;
        float radius;
        std::string_view caption;
    };
    Pointer* Find(long long id);
    engine::Vec2 StickValue(const Pointer& p, float radius) const;

    engine::Vec2 screenSize{1280.0f, 720.0f};
    engine::Vec2 moveCentre{0.0f};
    float moveRadius = 100.0f;
    float lookLeft = 640.0f;
    std::array<Button, 5> buttons{};
    std::array<Pointer, MaxPointers> pointers{};
    engine::Vec2 lookAccum{0.0f};
    // The scene's rig, when found.
    const engine::Scene* rigScene = nullptr;
    engine::Ref<engine::GameObject> rig;
    engine::Ref<engine::RectTransform> rigStick, rigLook, rigJump, rigUse, rigKnob;
    bool rigBound = false;
    bool lookRectValid = false;
    engine::Vec2 lookMin{0.0f}, lookMax{0.0f};
    bool touchKeyF = false, touchKeyG = false, touchJump = false;
};

} // namespace platform
