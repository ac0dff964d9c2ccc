/*
 * Polls Escape each frame and asks GameManager to close an open exit panel, or to open it while a
 * flight is running.
 */
#include "game/flow/ExitKey.h"
#include "engine/Input.h"
#include "game/flow/GameManager.h"

namespace game {

void ExitKey::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    engine::GameObject* panel = gm->ExitPanel.Get();
    if (panel && panel->activeSelf()) gm->HideExitPanel();
    else if (gm->GameStarted() && !gm->GameEnded()) gm->ShowExitPanel();
}

} // namespace game
