/*
 * Passes itself as the holder, so time resumes only when no other holder is left.
 */
#include "game/flow/ExitScreenPause.h"
#include "game/flow/GameManager.h"

namespace game {

void ExitScreenPause::OnEnable() {
    if (GameManager* g = game.Get()) g->SetExitPause(true, this);
}

void ExitScreenPause::OnDisable() {
    if (GameManager* g = game.Get()) g->SetExitPause(false, this);
}

} // namespace game
