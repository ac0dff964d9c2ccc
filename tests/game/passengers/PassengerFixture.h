#pragma once
#include "content/FlightSlotsBuilder.h"
#include "content/PassengerRig.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Label.h"
#include "game/cabin/FlightItem.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/passengers/Passenger.h"
#include "game/progression/CurrencyManager.h"
#include <gtest/gtest.h>
#include <string>

// A flight scene (coins, the game controller with its ledger, the flight slots) with a few
// seated passengers built on the passenger rig, flying route 0 once Fly() is called.
class PassengerFixture : public testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::CloseWithoutSaving();
        engine::Time::Reset();
        engine::Random::InitState(4242);
        engine.RegisterScene(0, "Passengers", [](engine::Scene& s) {
            s.CreateObject("Coins")->AddComponent<game::CurrencyManager>();
            s.CreateObject("GameManager")->AddComponent<game::GameManager>();
            content::BuildFlightSlots(s, s.CreateObject("Cabin"));
        });
        engine.LoadSceneNow(0);
        Game()->notifText = engine.scene()->CreateObject("Notice")->AddComponent<engine::Label>();
        engine.Frame(0.02f);
    }
    void TearDown() override { engine::Prefs::CloseWithoutSaving(); }

    // A passenger seated at a floor point, facing +z.
    game::Passenger* Seat(engine::Vec3 at, int look = 0) {
        engine::GameObject* body =
            content::BuildPassengerRig(*engine.scene(), "Passenger_" + std::to_string(look), content::PassengerLook::Varied(look));
        body->transform()->SetPosition(at);
        auto* p = body->AddComponent<game::Passenger>();
        p->panicMinX = 4.3f;
        p->panicMaxX = 6.2f;
        if (engine::Transform* belt = body->transform()->Find("SeatBelt")) p->seatBelt = belt->gameObject();
        return p;
    }

    // Pays route 0, prepares the flight and pulls the lever.
    void Fly() {
        ASSERT_TRUE(Economy()->BeginRoute(0, true));
        Game()->RPC_Gamestart();
        Timeline()->StartFlight();
        engine.Frame(0.02f);
    }

    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0.0f; t < seconds - dt * 0.5f; t += dt) engine.Frame(dt);
    }

    // A food or drink item as the catalog makes them, and a model to hand over.
    static game::FlightItem Food(const char* name, game::FoodCategory type) {
        game::FlightItem item;
        item.Name = name;
        item.Kind = game::FlightItemKind::Food;
        item.FoodType = type;
        return item;
    }
    engine::GameObject* Model() { return engine.scene()->CreateObject("Held_Model"); }

    static game::FlightEconomy* Economy() { return game::FlightEconomy::Instance; }
    static game::ScenarioManager* Timeline() { return game::ScenarioManager::Instance; }
    static game::GameManager* Game() { return game::GameManager::Instance; }

    engine::Engine engine;
};
