/*
 * Turns the set of visible screens into one code for the host. Awake slots the menu's fleet and
 * route panels into the watch list; from then on ReportVisibleState calls Report on the live
 * instance, which compares with the last result and passes a change to SendToHost.
 */
#include "game/flow/GameUiStateReporter.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/flow/GameManager.h"
#include "game/host/Constant.h"
#include "game/menus/UIGameMenu.h"
#include <algorithm>

namespace game {

void GameUiStateReporter::Awake() {
    instance = this;
    game = GetComponent<GameManager>();
    UIGameMenu* menu = scene()->FindObjectOfType<UIGameMenu>(true);
    if (!menu) return;
    engine::GameObject* fleet = menu->fleetPanel.Get();
    engine::GameObject* route = menu->routePanel.Get();
    std::vector<ScreenState> list = screens;
    std::erase_if(list, [&](const ScreenState& s) {
        engine::GameObject* g = s.screen.Get();
        return g && (g == fleet || g == route);
    });
    // The panels go just ahead of the first entry with state 1 or 5, so they win over it: states
    // 3, 1, 5 become 3, 6, 7, 1, 5. Without such an entry they go last.
    auto at = std::find_if(list.begin(), list.end(), [](const ScreenState& s) { return s.state == 1 || s.state == 5; });
    if (fleet) at = std::next(list.insert(at, ScreenState{fleet, FleetPanelState}));
    if (route) list.insert(at, ScreenState{route, RoutePanelState});
    screens = std::move(list);
}

void GameUiStateReporter::OnDisable() {
    // Forgetting the last result makes the next report send its code again even if nothing
    // changed.
    lastState = -1;
    lastVisibleScreens = -1;
}

void GameUiStateReporter::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameUiStateReporter::ReportVisibleState() {
    if (instance) instance->Report();
}

void GameUiStateReporter::Report() {
    const GameManager* controller = game.Get();
    int code = controller && controller->GameStarted() ? InFlightState : -1;
    int mask = 0;
    bool first = true;
    for (size_t i = 0; i < screens.size(); ++i) {
        const engine::GameObject* g = screens[i].screen.Get();
        if (!g || !g->activeInHierarchy()) continue;
        if (first) code = screens[i].state;
        first = false;
        mask |= static_cast<int>(1u << (i % 32));
    }
    if (code == lastState && mask == lastVisibleScreens) return;
    lastState = code;
    lastVisibleScreens = mask;
    // A code of -1 is remembered but not sent, so coming back to the earlier screen counts as a
    // change.
    if (code >= 0) SendToHost(code);
}

void GameUiStateReporter::SendToHost(int state) {
    if (Constant* host = Constant::instance) host->changeState(state);
}

} // namespace game
