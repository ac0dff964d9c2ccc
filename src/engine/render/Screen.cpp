/*
 * Keeps the current screen state apart from the requested one: SetResolution only stores a
 * request, and the size changes when SetCurrent is called.
 */
#include "engine/render/Screen.h"

namespace engine {

void Screen::SetResolution(int w, int h, bool full) {
    if (w <= 0 || h <= 0) return;
    // A newer request replaces one not yet taken.
    pending = Request{w, h, full};
}

void Screen::SetCurrent(int w, int h, bool full) {
    if (w > 0) width = w;
    if (h > 0) height = h;
    fullScreen = full;
}

std::optional<Screen::Request> Screen::TakeRequest() {
    auto r = pending;
    pending.reset();
    return r;
}

void Screen::Reset() {
    width = 1280;
    height = 720;
    fullScreen = false;
    resolutions = {{1280, 720, 60}};
    pending.reset();
}

} // namespace engine
