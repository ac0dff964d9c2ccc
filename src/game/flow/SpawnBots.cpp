/*
 * Retries the controller lookup on each network step, so one created after Spawned is still picked
 * up.
 */
#include "game/flow/SpawnBots.h"
#include "game/flow/GameManager.h"

namespace game {

void SpawnBots::TakeController() {
    if (!gameManager) gameManager = GameManager::Instance;
}
void SpawnBots::Spawned() { TakeController(); }
void SpawnBots::FixedUpdateNetwork() { TakeController(); }

} // namespace game
