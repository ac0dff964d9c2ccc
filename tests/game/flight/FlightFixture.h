/*
 * Gives the flight tests one shared setup: empty preferences, a fixed random seed and a small
 * scene that a test steps forward by hand. A test may store upgrade levels, then calls Load, then
 * Fly, then Run, and reads the outcome through the static accessors. Those accessors return scene
 * singletons, so they are useful only after Load has built the scene.
 */
#pragma once
#include "content/FlightSlotsBuilder.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/progression/CurrencyManager.h"
#include <gtest/gtest.h>
#include <string>

// A game scene reduced to what the flight model needs: coins, the game controller (which adds
// the ledger) and the flight slots with their timeline.
class FlightFixture : public testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::CloseWithoutSaving();
        engine::Time::Reset();
        engine::Random::InitState(12345);
        // Gravity is shared by the whole process and a crash changes it, so TearDown puts the
        // saved value back for the next test.
        savedGravity = engine::Engine::Gravity();
    }
    void TearDown() override {
        engine::Engine::SetGravity(savedGravity);
        engine::Prefs::CloseWithoutSaving();
    }

    void Load(int coins, bool withSlots = true) {
        // The coins are stored before the scene exists, so the currency manager starts with them.
        engine::Prefs::SetInt(game::CurrencyManager::MoneyKey, coins);
        engine.RegisterScene(0, "Flight", [withSlots](engine::Scene& s) {
            s.CreateObject("Coins")->AddComponent<game::CurrencyManager>();
            s.CreateObject("GameManager")->AddComponent<game::GameManager>();
            if (withSlots) content::BuildFlightSlots(s, s.CreateObject("Cabin"));
        });
        engine.LoadSceneNow(0);
        engine.Frame(0.02f);
    }

    // Pays the route, prepares the flight and pulls the lever.
    void Fly(int route) {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(Economy()->BeginRoute(route, true));
        Game()->RPC_Gamestart();
        ASSERT_TRUE(Game()->GameStarted());
        Timeline()->StartFlight();
    }

    void Run(float seconds, float dt = 0.02f) {
        // Stopping half a step early absorbs float drift: 1 s at 0.02 gives 50 frames, not 51.
        for (float t = 0.0f; t < seconds - dt * 0.5f; t += dt) engine.Frame(dt);
    }

    static void SetLevel(game::FleetUpgrade type, int level) {
        engine::Prefs::SetInt(game::FlightRules::LevelKey(type), level);
    }

    static game::FlightEconomy* Economy() { return game::FlightEconomy::Instance; }
    static game::ScenarioManager* Timeline() { return game::ScenarioManager::Instance; }
    static game::GameManager* Game() { return game::GameManager::Instance; }
    static game::CurrencyManager* Coins() { return game::CurrencyManager::Instance; }

    engine::Engine engine;
    engine::Vec3 savedGravity{0.0f};
};
