#pragma once

namespace game {

// The guided first flight, as the rest of the game asks about it. The guided flight itself is
// not in the game yet: nothing runs it, it never starts itself and there is none to play.
class Tutorial {
public:
    // True while the guided flight runs; the other subsystems hold back meanwhile.
    static bool Running();
    // True when this launch starts the guided flight instead of showing the menu.
    static bool AutoStartDue();
    // Starts the guided flight; false when there is none to start.
    static bool Play();
};

} // namespace game
