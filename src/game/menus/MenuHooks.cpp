/*
 * Forwards the menus' request for a state report to GameUiStateReporter.
 */
#include "game/menus/MenuHooks.h"
#include "game/flow/GameUiStateReporter.h"

namespace game {

void MenuHooks::ReportVisibleState() {
    GameUiStateReporter::ReportVisibleState();
}

} // namespace game
