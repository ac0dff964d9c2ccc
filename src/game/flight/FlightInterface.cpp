#include "game/flight/FlightInterface.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "game/menus/UIGameMenu.h"

namespace game {

namespace {

UIGameMenu* FindMenu(const engine::Component& self) {
    engine::Scene* s = self.scene();
    return s ? s->FindObjectOfType<UIGameMenu>(true) : nullptr;
}

} // namespace

void FlightInterface::Start() {
    economy = GetComponent<FlightEconomy>();
    if (!engine::Prefs::HasKey(ReplayRouteKey)) return;
    int replay = engine::Prefs::GetInt(ReplayRouteKey, 0);
    engine::Prefs::DeleteKey(ReplayRouteKey);
    engine::Prefs::Save();
    if (replay <= 0) return;
    FlightEconomy* ledger = economy.Get();
    if (ledger && ledger->BeginRoute(replay - 1, false)) {
        if (GameManager* gm = GameManager::Instance) gm->RPC_Gamestart();
    } else {
        // The replayed route can no longer be paid for: let the player choose again.
        ShowRoutes();
    }
}

void FlightInterface::ShowRoutes() {
    if (UIGameMenu* menu = FindMenu(*this)) menu->OpenRoutes();
}

void FlightInterface::ShowFleet() {
    if (UIGameMenu* menu = FindMenu(*this)) menu->OpenFleet();
}

void FlightInterface::CloseDialog() {
    if (UIGameMenu* menu = FindMenu(*this)) menu->CloseFlightMenus();
}

void FlightInterface::CaptureSnapshot(bool) {
    // The end-of-flight photograph is not taken yet; the settlement shows no picture.
}

void FlightInterface::ClearResult() {}

} // namespace game
