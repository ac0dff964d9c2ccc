#pragma once

namespace game {

// The host-state report as the menus and the coin keeper make it.
class MenuHooks {
public:
    static void ReportVisibleState();
};

} // namespace game
