#pragma once
#include "engine/Component.h"
#include <cstdint>

namespace game {

// Saves the game window as "screenshot.png" in the working folder for store listings.
class StoreScreenshots : public engine::Component {
public:
    static constexpr const char* FileName = "screenshot.png";
    // The picture is this many times the screen's resolution (at least 1).
    int32_t superSize = 1;

    // False when nothing could be saved (no window, a write error).
    bool Capture();
};

} // namespace game
