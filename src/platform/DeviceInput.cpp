/*
 * Collects SDL keyboard, mouse and controller events between frames and turns them into per-frame
 * values for engine::Input. HandleEvent only records state: what is held, what was pressed since
 * the last frame, and how far the mouse moved. Feed then runs once a frame, after the events,
 * writes axes, buttons and keys, and clears the per-frame part. The controller differs in that its
 * sticks and buttons are polled inside Feed, while events only open and close it. Keyboard and
 * mouse share one input source and the controller has another, but the key table at the end of
 * Feed merges them with the touch buttons.
 */
#include "platform/DeviceInput.h"
#include <algorithm>
#include <cmath>

namespace platform {

using engine::Input;
using engine::KeyCode;

namespace {
// Cuts a dead zone of 0.2 and rescales the rest, so output starts from 0 at its edge instead of
// jumping. A reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The clamp also catches the raw minimum
// -32768, which divides to slightly below -1.
float stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
    const float dead = 0.2f;
    if (std::fabs(v) < dead) return 0.0f;
    return std::clamp((v - std::copysign(dead, v)) / (1.0f - dead), -1.0f, 1.0f);
}
// Moves at most rate * dt and lands exactly on the target once within a step, so it neither
// overshoots nor jitters around it.
float towards(float cur, float target, float rate, float dt) {
    float d = target - cur, step = rate * dt;
    return std::fabs(d) <= step ? target : cur + std::copysign(step, d);
}
} // namespace

DeviceInput::DeviceInput() {
    // Takes the first joystick SDL knows as a game controller. SDL_NumJoysticks is negative on
    // error, which simply skips the loop.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) {
            OpenController(i);
            break;
        }
}

DeviceInput::~DeviceInput() {
    if (pad) SDL_GameControllerClose(pad);
}

void DeviceInput::OpenController(int index) {
    // One controller at a time: further ones are ignored while a pad is held. If opening fails,
    // pad stays null and a later device event can try again.
    if (pad) return;
    pad = SDL_GameControllerOpen(index);
}

// Works on key codes, which follow the keyboard layout, not on physical positions. Keys without an
// entry give None, which HandleEvent drops.
KeyCode DeviceInput::Map(SDL_Keycode key) {
    switch (key) {
    case SDLK_w: return KeyCode::W;
    case SDLK_a: return KeyCode::A;
    case SDLK_s: return KeyCode::S;
    case SDLK_d: return KeyCode::D;
    case SDLK_e: return KeyCode::E;
    case SDLK_f: return KeyCode::F;
    case SDLK_g: return KeyCode::G;
    case SDLK_q: return KeyCode::Q;
    case SDLK_r: return KeyCode::R;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_1: return KeyCode::Alpha1;
    case SDLK_2: return KeyCode::Alpha2;
    case SDLK_3: return KeyCode::Alpha3;
    case SDLK_4: return KeyCode::Alpha4;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_F11: return KeyCode::F11;
    default: return KeyCode::None;
    }
}

void DeviceInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        KeyCode k = Map(e.key.keysym.sym);
        if (k == KeyCode::None) break;
        keys[static_cast<size_t>(k)] = e.type == SDL_KEYDOWN;
        // A release clears keys but leaves this latch set, so a tap that starts and ends before
        // the next Feed is still seen as down for one frame.
        if (e.type == SDL_KEYDOWN) pressed[static_cast<size_t>(k)] = true;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL also synthesizes mouse events from touches; those are skipped here so a finger does
        // not count as a mouse button.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT) {
            mouseLeft = e.type == SDL_MOUSEBUTTONDOWN;
            mouseLeftPressed = mouseLeftPressed || mouseLeft;
        }
        if (e.button.button == SDL_BUTTON_RIGHT) {
            mouseRight = e.type == SDL_MOUSEBUTTONDOWN;
            mouseRightPressed = mouseRightPressed || mouseRight;
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // Summed because several motion events can arrive within one frame.
        mouseDx += static_cast<float>(e.motion.xrel);
        mouseDy += static_cast<float>(e.motion.yrel);
        break;
    // In the added event "which" is a device index, as OpenController expects; in the removed
    // event it is an instance id, hence the different comparison below.
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Releases that happen while another window has the focus never arrive here, so held
            // keys would stay stuck without this.
            keys.fill(false);
            pressed.fill(false);
            ReleaseMouseButtons();
        }
        break;
    default: break;
    }
}

void DeviceInput::ReleaseMouseButtons() { mouseLeft = mouseRight = mouseLeftPressed = mouseRightPressed = false; }

void DeviceInput::Feed(float dt, bool keyF, bool keyG, bool keySpace) {
    using S = Input::Source;
    auto key = [this](KeyCode k) { return keys[static_cast<size_t>(k)] || pressed[static_cast<size_t>(k)]; };
    // Opposite keys held together cancel to 0.
    float h = (key(KeyCode::D) || key(KeyCode::RightArrow) ? 1.0f : 0.0f) - (key(KeyCode::A) || key(KeyCode::LeftArrow) ? 1.0f : 0.0f);
    float v = (key(KeyCode::W) || key(KeyCode::UpArrow) ? 1.0f : 0.0f) - (key(KeyCode::S) || key(KeyCode::DownArrow) ? 1.0f : 0.0f);
    // Steering eases towards the keys (3 units a second, snapping back through zero).
    float rate = 3.0f;
    // Reversing drops to zero first: at 0.6 with h = -1 this frame gives 0, and the next ones ease
    // towards -1. At 60 frames a second each step is 0.05, so full lock takes 20 frames.
    steerX = (h != 0.0f && steerX * h < 0.0f) ? 0.0f : towards(steerX, h, rate, dt);
    steerY = (v != 0.0f && steerY * v < 0.0f) ? 0.0f : towards(steerY, v, rate, dt);
    Input::SetAxis(S::Keyboard, Input::AxisIndex("Horizontal"), h);
    Input::SetAxis(S::Keyboard, Input::AxisIndex("Vertical"), v);
    Input::SetAxis(S::Keyboard, Input::AxisIndex("Horz1"), steerX);
    Input::SetAxis(S::Keyboard, Input::AxisIndex("Vert1"), steerY);
    Input::SetAxis(S::Keyboard, Input::AxisIndex("Mouse X"), mouseDx / mousePixelsPerUnit);
    // Negated because SDL's y grows downwards.
    Input::SetAxis(S::Keyboard, Input::AxisIndex("Mouse Y"), -mouseDy / mousePixelsPerUnit);
    mouseDx = mouseDy = 0.0f;
    Input::SetButton(S::Keyboard, Input::ButtonIndex("Fire1"), mouseLeft || mouseLeftPressed || key(KeyCode::E));
    Input::SetButton(S::Keyboard, Input::ButtonIndex("Fire2"), mouseRight || mouseRightPressed);
    // Only the mouse latches are cleared here; the key latches are still read below and go at the
    // end.
    mouseLeftPressed = mouseRightPressed = false;
    Input::SetButton(S::Keyboard, Input::ButtonIndex("Jump"), key(KeyCode::Space));
    Input::SetButton(S::Keyboard, Input::ButtonIndex("Submit"), key(KeyCode::Return));

    bool padA = false, padB = false, padX = false, padShoulder = false, padStart = false;
    float lx = 0, ly = 0, rx = 0, ry = 0, lt = 0, rt = 0;
    // Without a pad the zeros above are still written, so an unplugged controller leaves no axis
    // or button stuck.
    if (pad) {
        lx = stick(pad, SDL_CONTROLLER_AXIS_LEFTX);
        ly = -stick(pad, SDL_CONTROLLER_AXIS_LEFTY);
        rx = stick(pad, SDL_CONTROLLER_AXIS_RIGHTX);
        ry = -stick(pad, SDL_CONTROLLER_AXIS_RIGHTY);
        lt = stick(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        rt = stick(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        padA = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A);
        padB = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B);
        padX = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_X);
        padShoulder = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        padStart = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START);
    }
    Input::SetAxis(S::Gamepad, Input::AxisIndex("Horizontal"), lx);
    Input::SetAxis(S::Gamepad, Input::AxisIndex("Vertical"), ly);
    Input::SetAxis(S::Gamepad, Input::AxisIndex("Horz1"), lx);
    Input::SetAxis(S::Gamepad, Input::AxisIndex("Vert1"), ly);
    // A stick gives a rate; the look axes are per-frame amounts.
    Input::SetAxis(S::Gamepad, Input::AxisIndex("Mouse X"), rx * stickLookRate * dt / 1.5f);
    // With the default rate, full tilt and a dt of 1/60, this is 90 / 60 / 1.5 = 1 unit per frame.
    Input::SetAxis(S::Gamepad, Input::AxisIndex("Mouse Y"), ry * stickLookRate * dt / 1.5f);
    Input::SetButton(S::Gamepad, Input::ButtonIndex("Jump"), padA);
    // The trigger has been through the dead zone, so 0.3 here means about 0.44 of its raw travel.
    Input::SetButton(S::Gamepad, Input::ButtonIndex("Fire1"), rt > 0.3f);
    Input::SetButton(S::Gamepad, Input::ButtonIndex("Fire2"), lt > 0.3f);

    for (size_t i = 1; i < keys.size(); ++i) {
        auto k = static_cast<KeyCode>(i);
        bool down = keys[i] || pressed[i];
        if (k == KeyCode::F) down = down || keyF || padX;
        if (k == KeyCode::G) down = down || keyG || padB;
        if (k == KeyCode::Space) down = down || keySpace || padA;
        if (k == KeyCode::LeftShift) down = down || padShoulder;
        if (k == KeyCode::Escape) down = down || padStart;
        Input::SetKey(k, down);
    }
    pressed.fill(false);
}

} // namespace platform
