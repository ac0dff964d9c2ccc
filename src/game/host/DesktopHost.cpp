/*
 * Each query and command here fails with the same fixed reason, which leaves the caller to fall
 * back on its own values.
 */
#include "game/host/DesktopHost.h"
#include "engine/Log.h"

namespace game {

namespace {
const char* const NoActivity = "no host activity on this platform";
}

bool DesktopHost::Call(std::string_view, const std::vector<Arg>&, std::string& error) {
    error = NoActivity;
    return false;
}

std::optional<bool> DesktopHost::CallBool(std::string_view, std::string& error) {
    error = NoActivity;
    return std::nullopt;
}

std::optional<int> DesktopHost::CallInt(std::string_view, std::string& error) {
    error = NoActivity;
    return std::nullopt;
}

std::optional<std::string> DesktopHost::CallString(std::string_view, std::string& error) {
    error = NoActivity;
    return std::nullopt;
}

// The flag is static, so it is shared by all instances and stays set until ClearQuitRequest is
// called.
void DesktopHost::QuitApplication() {
    engine::Log::Debug("Application quit requested");
    quitRequested = true;
}

} // namespace game
