/*
 * Keeps the input state in static tables that sources write and the game reads. SetAxis, SetButton
 * and SetKey fill the raw side at any moment; BeginFrame then folds the raw and tapped flags into
 * now/previous pairs, and the button and key getters answer from those pairs alone. Axes skip that
 * latch, so GetAxis sees a write at once. Capture and Restore copy the raw side only, so restored
 * buttons and keys show after the next latch.
 */
#include "engine/Input.h"
#include <algorithm>

namespace engine {

namespace {
constexpr std::array<std::string_view, Input::AxisCount> kAxes = {"Horizontal", "Vertical", "Mouse X",
                                                                  "Mouse Y",    "Horz1",    "Vert1"};
constexpr std::array<std::string_view, Input::ButtonCount> kButtons = {"Fire1", "Fire2", "Jump", "Submit"};
// Indexed by KeyCode value, so the order must match the enum. A key added there needs its name at
// the same position here: a list that is too short would still compile and leave null pointers at
// its end.
constexpr std::array<const char*, static_cast<int>(KeyCode::Count)> kKeys = {
    "None", "W", "A", "S", "D", "E", "F", "G", "Q", "R", "Space", "LeftShift", "Escape", "Return", "Tab",
    "Alpha1", "Alpha2", "Alpha3", "Alpha4", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "F11"};
// Snapshot sizes its tables by SourceCount and the live ones by Source::Count; Capture and Restore
// assign one to the other, so both must agree.
static_assert(Input::SourceCount == static_cast<int>(Input::Source::Count));
} // namespace

int Input::AxisIndex(std::string_view axis) {
    for (int i = 0; i < AxisCount; ++i)
        if (kAxes[static_cast<size_t>(i)] == axis) return i;
    return -1;
}

int Input::ButtonIndex(std::string_view button) {
    for (int i = 0; i < ButtonCount; ++i)
        if (kButtons[static_cast<size_t>(i)] == button) return i;
    return -1;
}

KeyCode Input::KeyFromName(std::string_view name) {
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i)
        if (name == kKeys[static_cast<size_t>(i)]) return static_cast<KeyCode>(i);
    // Digits are accepted as short forms, but KeyName answers "Alpha1" for the key found by "1".
    if (name == "1") return KeyCode::Alpha1;
    if (name == "2") return KeyCode::Alpha2;
    if (name == "3") return KeyCode::Alpha3;
    if (name == "4") return KeyCode::Alpha4;
    return KeyCode::None;
}

const char* Input::KeyName(KeyCode key) { return kKeys[static_cast<size_t>(key)]; }

float Input::GetAxis(std::string_view axis) {
    int i = AxisIndex(axis);
    if (i < 0) return 0.0f;
    float sum = 0.0f;
    for (const auto& source : axes) sum += source[static_cast<size_t>(i)];
    // Indices 2 and 3 are "Mouse X" and "Mouse Y" in kAxes, so reordering that table means
    // changing this test. Keyboard 1 plus gamepad 0.5 on "Horizontal" sums to 1.5 and reads as 1,
    // while a mouse delta of 12 stays 12.
    bool isMouse = i == 2 || i == 3;
    return isMouse ? sum : std::clamp(sum, -1.0f, 1.0f);
}

bool Input::GetButton(std::string_view button) {
    int i = ButtonIndex(button);
    return i >= 0 && buttonsNow[static_cast<size_t>(i)];
}
bool Input::GetButtonDown(std::string_view button) {
    int i = ButtonIndex(button);
    return i >= 0 && buttonsNow[static_cast<size_t>(i)] && !buttonsPrev[static_cast<size_t>(i)];
}
bool Input::GetButtonUp(std::string_view button) {
    int i = ButtonIndex(button);
    return i >= 0 && !buttonsNow[static_cast<size_t>(i)] && buttonsPrev[static_cast<size_t>(i)];
}

bool Input::GetKey(KeyCode k) { return keysNow[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return keysNow[static_cast<size_t>(k)] && !keysPrev[static_cast<size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return !keysNow[static_cast<size_t>(k)] && keysPrev[static_cast<size_t>(k)]; }

void Input::SetAxis(Source source, int axis, float value) {
    if (axis < 0 || axis >= AxisCount) return;
    axes[static_cast<size_t>(source)][static_cast<size_t>(axis)] = value;
}

void Input::SetButton(Source source, int button, bool down) {
    if (button < 0 || button >= ButtonCount) return;
    buttonsRaw[static_cast<size_t>(source)][static_cast<size_t>(button)] = down;
    // Only a press sets the tapped flag; a release leaves it, so BeginFrame still sees the press.
    if (down) buttonsTapped[static_cast<size_t>(button)] = true;
}

void Input::SetKey(KeyCode key, bool down) {
    keysRaw[static_cast<size_t>(key)] = down;
    if (down) keysTapped[static_cast<size_t>(key)] = true;
}

Input::Snapshot Input::Capture() {
    Snapshot s;
    s.axes = axes;
    s.buttons = buttonsRaw;
    s.buttonsTapped = buttonsTapped;
    s.keys = keysRaw;
    s.keysTapped = keysTapped;
    s.mousePosition = mousePosition;
    s.mobileMode = mobileMode;
    s.mobilePinned = mobilePinned;
    return s;
}

void Input::Restore(const Snapshot& s) {
    axes = s.axes;
    buttonsRaw = s.buttons;
    buttonsTapped = s.buttonsTapped;
    keysRaw = s.keys;
    keysTapped = s.keysTapped;
    mousePosition = s.mousePosition;
    mobileMode = s.mobileMode;
    mobilePinned = s.mobilePinned;
}

void Input::BeginFrame() {
    // The hook comes first so that a Restore made inside it reaches the raw tables before they are
    // latched below.
    if (frameHook) frameHook();
    // The old state must be saved before the loop overwrites it, or no edge would ever show.
    buttonsPrev = buttonsNow;
    for (size_t b = 0; b < buttonsNow.size(); ++b) {
        bool down = false;
        for (const auto& source : buttonsRaw) down = down || source[b];
        // A button pressed and released between two calls has raw false and tapped true: it reads
        // as down for this frame, and the next call, with the tap cleared, turns it into an up
        // edge.
        buttonsNow[b] = down || buttonsTapped[b];
    }
    buttonsTapped.fill(false);
    keysPrev = keysNow;
    for (size_t k = 0; k < keysNow.size(); ++k) keysNow[k] = keysRaw[k] || keysTapped[k];
    keysTapped.fill(false);
}

// Clears the present and previous states together, so a key held at this moment gives no up edge.
// The cursor state, mobile flags and frame hook are kept.
void Input::Reset() {
    for (auto& s : axes) s.fill(0.0f);
    for (auto& s : buttonsRaw) s.fill(false);
    buttonsNow.fill(false);
    buttonsPrev.fill(false);
    keysRaw.fill(false);
    keysTapped.fill(false);
    buttonsTapped.fill(false);
    keysNow.fill(false);
    keysPrev.fill(false);
    mousePosition = Vec2(0.0f);
}

} // namespace engine
