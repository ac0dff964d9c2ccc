#include "game/menus/Settings.h"
#include "engine/GameObject.h"

namespace game {

void Settings::StartGame() {
    if (auto* rig = touchControls.Get()) rig->SetActive(true);
    if (auto* screen = changeHudScreen.Get()) screen->SetActive(false);
}

} // namespace game
