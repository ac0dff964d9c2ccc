/*
 * Saves the window through the engine, raising a superSize below 1 to 1 and logging a warning when
 * the save fails.
 */
#include "game/host/StoreScreenshots.h"
#include "engine/Log.h"
#include "engine/ScreenCapture.h"

namespace game {

bool StoreScreenshots::Capture() {
    const int scale = superSize < 1 ? 1 : superSize;
    if (!engine::ScreenCapture::Save(FileName, scale)) {
        engine::Log::Warning(std::string("The store screenshot could not be saved as ") + FileName);
        return false;
    }
    return true;
}

} // namespace game
