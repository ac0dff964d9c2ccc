#pragma once
#include "engine/Input.h"
#include <SDL.h>
#include <array>

namespace platform {

// The desktop devices mapped onto the game's controls: WASD and the arrows for "Horizontal" and
// "Vertical" (smoothed into "Horz1" and "Vert1" for steering), Space for "Jump", the left mouse
// button and E for "Fire1" (act on what is aimed at), the right button for "Fire2", captured mouse
// motion for "Mouse X" and "Mouse Y", and a game controller (left stick moves, right stick looks,
// A jumps, triggers fire). It sees only the events the shell routes to the game.
class DeviceInput {
public:
    DeviceInput();
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // Keyboard, mouse-button, controller and window events; mouse motion only while the shell
    // has captured the mouse for the look (it turns the view by its relative movement).
    void HandleEvent(const SDL_Event& e);
    // Writes this frame's state into engine::Input; extra keys (touch buttons) are merged in.
    void Feed(float dt, bool keyF, bool keyG, bool keySpace);
    void ReleaseMouseButtons();
    // Mouse motion pixels per unit of "Mouse X" / "Mouse Y".
    float mousePixelsPerUnit = 10.0f;
    // Right-stick degrees-equivalent per second at full tilt, in "Mouse" units.
    float stickLookRate = 90.0f;

    static engine::KeyCode Map(SDL_Keycode key);

private:
    void OpenController(int index);
    std::array<bool, static_cast<size_t>(engine::KeyCode::Count)> keys{};
    // Presses since the last Feed: a key or button let go again within one frame still counts.
    std::array<bool, static_cast<size_t>(engine::KeyCode::Count)> pressed{};
    bool mouseLeft = false, mouseRight = false;
    bool mouseLeftPressed = false, mouseRightPressed = false;
    float mouseDx = 0.0f, mouseDy = 0.0f;
    float steerX = 0.0f, steerY = 0.0f;
    SDL_GameController* pad = nullptr;
};

} // namespace platform
