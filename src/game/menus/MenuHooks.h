#pragma once
#include <string_view>

namespace game {

// The calls the menus and the coin keeper make into other subsystems, in one place: the
// host-state report, the click sound and the tutorial's state. Each does nothing while its
// subsystem is absent.
class MenuHooks {
public:
    static void ReportVisibleState();
    static void PlaySound(std::string_view soundName);
    static bool TutorialRunning();
    static bool TutorialAutoStartDue();
    // Starts the tutorial flight; false when there is no tutorial.
    static bool PlayTutorial();
};

} // namespace game
