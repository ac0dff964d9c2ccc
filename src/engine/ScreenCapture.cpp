/*
 * Keeps one process-wide pointer to the installed capture without owning it; saving forwards to it
 * and returns false while none is installed.
 */
#include "engine/ScreenCapture.h"

namespace engine {

namespace {
ScreenCapture*& Slot() {
    static ScreenCapture* capture = nullptr;
    return capture;
}
} // namespace

void ScreenCapture::Install(ScreenCapture* capture) { Slot() = capture; }
ScreenCapture* ScreenCapture::Installed() { return Slot(); }
bool ScreenCapture::Save(const std::string& path, int superSize) { return Slot() && Slot()->Capture(path, superSize); }

} // namespace engine
