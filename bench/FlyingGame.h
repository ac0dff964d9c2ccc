#pragma once
// The game scene in flight for the benchmarks: route 0 paid, the player and three crew mates
// aboard and the flight clock running, set up through the game's own calls (no scripted waits,
// no start-up notice).
#include "app/GameSession.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/tutorial/Tutorial.h"
#include <memory>

namespace bench {

inline std::unique_ptr<engine::Engine> FlyingGame() {
    engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
    engine::Prefs::CloseWithoutSaving();
    // A returning player: the scene opens on the menu, not the guided first flight.
    engine::Prefs::SetInt(game::Tutorial::StartedKey, 1);
    auto e = std::make_unique<engine::Engine>();
    content::RegisterScenes(*e);
    e->LoadSceneNow(content::GameSceneIndex);
    for (int i = 0; i < 5; ++i) e->Frame(app::GameSession::ScriptedFrameTime);
    if (auto* ledger = game::FlightEconomy::Instance) ledger->BeginRoute(0, true);
    if (auto* gm = game::GameManager::Instance) gm->RPC_Gamestart();
    for (int i = 0; i < 5; ++i) e->Frame(app::GameSession::ScriptedFrameTime);
    if (auto* timeline = game::ScenarioManager::Instance) timeline->StartFlight();
    for (int i = 0; i < 120; ++i) e->Frame(app::GameSession::ScriptedFrameTime);
    return e;
}

} // namespace bench
