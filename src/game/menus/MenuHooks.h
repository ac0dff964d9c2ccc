#pragma once
#include <string_view>

namespace game {

// The calls the menus and the coin keeper make into other subsystems, in one place: the
// host-state report and the click sound. Each does nothing while its subsystem is absent.
class MenuHooks {
public:
    static void ReportVisibleState();
    static void PlaySound(std::string_view soundName);
};

} // namespace game
