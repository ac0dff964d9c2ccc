/*
 * Fills an unset controller reference once, at Awake; a preset one stays.
 */
#include "game/flow/GamemanagerMono.h"
#include "game/flow/GameManager.h"

namespace game {

void GamemanagerMono::Awake() {
    if (!gameManager) gameManager = GameManager::Instance;
}

} // namespace game
