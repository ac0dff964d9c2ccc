/*
 * Derives from the game, flight and tutorial singletons whether a flight is in the air, and checks
 * it again in every late update to switch the target object on or off.
 */
#include "game/menus/ShowWhileAirborne.h"
#include "engine/GameObject.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/tutorial/Tutorial.h"

namespace game {

bool ShowWhileAirborne::Airborne() {
    GameManager* gm = GameManager::Instance;
    ScenarioManager* timeline = ScenarioManager::Instance;
    Tutorial* tutorial = Tutorial::Instance;
    return gm && gm->GameStarted() && !gm->GameEnded() && timeline && timeline->FlightActive &&
           !(tutorial && tutorial->isTutorial);
}

void ShowWhileAirborne::Refresh() {
    engine::GameObject* g = target.Get();
    if (!g) return;
    const bool shown = Airborne();
    // Acts on a change only, so SetActive isn't called every frame.
    if (g->activeSelf() != shown) g->SetActive(shown);
}

} // namespace game
