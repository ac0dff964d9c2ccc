#include "game/menus/MenuHooks.h"
#include "game/flow/GameUiStateReporter.h"

namespace game {

void MenuHooks::ReportVisibleState() {
    GameUiStateReporter::ReportVisibleState();
}

// The named-sound player is not in the game yet; the click sound waits for it.
void MenuHooks::PlaySound(std::string_view) {}

} // namespace game
