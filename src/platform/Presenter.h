#pragma once
#include "engine/Math.h"
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Scene;
}

namespace platform {

// What the command line asks of a window.
struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Scripted play: frames are drawn but nothing waits on the clock.
    bool scripted = false;
};

// Something that shows the game's frames and feeds the controls: the desktop shell implements
// it with a window; headless play has none. The app calls it; the platform answers.
class Presenter {
public:
    virtual ~Presenter() = default;
    // Reads the devices into engine::Input and pointer events into the UI canvas. False once the
    // player closed the window.
    virtual bool PumpEvents() = 0;
    // Draws the scene and its UI canvas for the current frame.
    virtual void Render(engine::Scene& scene) = 0;
    // Writes the last drawn frame as a PNG. False (and a logged reason) when it could not.
    virtual bool Screenshot(const std::string& path) = 0;
    // Drawable size in pixels.
    virtual engine::Vec2 ScreenSize() const = 0;
};

// Opens a window; returns null (having said why in one line) when no display can be had.
using PresenterFactory = std::function<std::unique_ptr<Presenter>(const WindowOptions&)>;

} // namespace platform
