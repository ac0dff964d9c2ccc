#pragma once
#include "game/host/HostBridge.h"

namespace game {

// The host of a desktop build: there is no activity, so every query is answered by the bridge's
// cached values and every command is skipped. A quit request is only recorded; the program's
// loop reads `QuitRequested`.
class DesktopHost : public HostBridge {
public:
    bool OnAndroid() const override { return false; }
    bool Call(std::string_view method, const std::vector<Arg>& args, std::string& error) override;
    std::optional<bool> CallBool(std::string_view method, std::string& error) override;
    std::optional<int> CallInt(std::string_view method, std::string& error) override;
    std::optional<std::string> CallString(std::string_view method, std::string& error) override;
    void QuitApplication() override;

    static bool QuitRequested() { return quitRequested; }
    static void ClearQuitRequest() { quitRequested = false; }

private:
    static inline bool quitRequested = false;
};

} // namespace game
