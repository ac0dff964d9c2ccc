#pragma once
#include <string>

namespace engine {

// Saves the drawn frame as a picture. The platform that draws installs one; with none installed
// (headless) nothing is saved.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Writes the last drawn frame as a PNG at `superSize` times the screen's pixel size.
    virtual bool Capture(const std::string& path, int superSize) = 0;

    static void Install(ScreenCapture* capture);
    static ScreenCapture* Installed();
    static bool Save(const std::string& path, int superSize);
};

} // namespace engine
