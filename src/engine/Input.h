#pragma once
#include "engine/Math.h"
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class KeyCode : uint8_t {
    None, W, A, S, D, E, F, G, Q, R, Space, LeftShift, Escape, Return, Tab,
    Alpha1, Alpha2, Alpha3, Alpha4, UpArrow, DownArrow, LeftArrow, RightArrow, F11, Count
};

// The controls layer: named axes, named buttons and keys, read by the game each frame. The
// desktop shell and scripted play feed it; on-screen sticks and buttons feed the same names.
class Input {
public:
    static constexpr int AxisCount = 6;
    static constexpr int ButtonCount = 4;
    static constexpr int KeyCount = static_cast<int>(KeyCode::Count);

    // Axis names: "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Horz1", "Vert1".
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }
    // Button names: "Fire1", "Fire2", "Jump", "Submit".
    static bool GetButton(std::string_view button);
    static bool GetButtonDown(std::string_view button);
    static bool GetButtonUp(std::string_view button);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static Vec2 MousePosition() { return mousePosition; }

    static KeyCode KeyFromName(std::string_view name);
    static const char* KeyName(KeyCode key);
    static int AxisIndex(std::string_view axis);
    static int ButtonIndex(std::string_view button);

    // ---- feeding (desktop shell, on-screen controls, scripted play) ----
    // Each source writes its own slot; an axis reads the sum of its sources, clamped to [-1, 1]
    // for sticks (mouse deltas are not clamped).
    enum class Source : uint8_t { Keyboard, Gamepad, Touch, Script, Count };
    static void SetAxis(Source source, int axis, float value);
    static void SetButton(Source source, int button, bool down);
    static void SetKey(KeyCode key, bool down);
    static void SetMousePosition(Vec2 p) { mousePosition = p; }
    // Latches this frame's edges; the engine calls it once at the start of every frame.
    static void BeginFrame();
    static void Reset();

    // ---- recording and replay ----
    static constexpr int SourceCount = 4;
    // Everything the sources have fed since the last latch: the whole of a frame's input.
    struct Snapshot {
        std::array<std::array<float, AxisCount>, SourceCount> axes{};
        std::array<std::array<bool, ButtonCount>, SourceCount> buttons{};
        std::array<bool, ButtonCount> buttonsTapped{};
        std::array<bool, KeyCount> keys{}, keysTapped{};
        Vec2 mousePosition{0.0f};
        bool mobileMode = false;
        bool mobilePinned = false;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot Capture();
    static void Restore(const Snapshot& snapshot);
    // Runs once a frame just before the edges latch, after the devices were sampled: a recording
    // reads the frame's input there, a replay puts the recorded input in its place. Empty: none.
    using FrameHook = std::function<void()>;
    static void SetFrameHook(FrameHook hook) { frameHook = std::move(hook); }

    // Cursor state asked for by the game; the desktop shell applies it.
    static bool CursorLocked() { return cursorLocked; }
    static bool CursorVisible() { return cursorVisible; }
    static void SetCursor(bool locked, bool visible) { cursorLocked = locked; cursorVisible = visible; }

    // Mobile layout: the on-screen touch controls are in charge instead of the desktop's
    // first-person mouse and keyboard. The platform switches it with the devices in use (a touch
    // turns it on, a mouse move off); pinned (the phone build, --touch) it stays on.
    static bool MobileMode() { return mobileMode || mobilePinned; }
    static void SetMobileMode(bool on) { mobileMode = on; }
    static bool MobileModePinned() { return mobilePinned; }
    static void PinMobileMode(bool pinned) { mobilePinned = pinned; }

private:
    static inline std::array<std::array<float, AxisCount>, static_cast<int>(Source::Count)> axes{};
    static inline std::array<std::array<bool, ButtonCount>, static_cast<int>(Source::Count)> buttonsRaw{};
    static inline std::array<bool, ButtonCount> buttonsNow{}, buttonsPrev{};
    static inline std::array<bool, static_cast<int>(KeyCode::Count)> keysRaw{}, keysNow{}, keysPrev{};
    // Presses seen since the last latch, so a tap shorter than a frame still counts once.
    static inline std::array<bool, static_cast<int>(KeyCode::Count)> keysTapped{};
    static inline std::array<bool, ButtonCount> buttonsTapped{};
    static inline Vec2 mousePosition{0.0f};
    static inline bool cursorLocked = false;
    static inline bool cursorVisible = true;
    static inline bool mobileMode = false;
    static inline bool mobilePinned = false;
    static inline FrameHook frameHook;
};

} // namespace engine
