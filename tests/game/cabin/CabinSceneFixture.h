#pragma once
#include "content/GameScene.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Label.h"
#include "game/cabin/CabinPassenger.h"
#include "game/cabin/FlightBaggage.h"
#include "game/cabin/FlightItem.h"
#include "game/cabin/FlightLoot.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/passengers/Passenger.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/progression/CurrencyManager.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/ReturningPlayer.h"

// A passenger as the cabin actions see it, recording what it was asked and given.
class FakePassenger : public game::CabinPassenger {
public:
    bool canRequest = true;
    bool acceptFood = true;
    std::vector<game::PassengerNeed> requests;
    std::vector<std::string> pranks;
    std::vector<std::string> meals;

    bool CanRequestNeed() const override { return canRequest && requests.empty(); }
    bool RequestNeed(game::PassengerNeed need) override {
        requests.push_back(need);
        return true;
    }
    void StartPrank(std::string_view itemName) override { pranks.emplace_back(itemName); }
    bool ReceiveFood(game::FlightItem* item, engine::GameObject* model) override {
        if (!acceptFood || !item || !model) return false;
        meals.push_back(item->Name);
        model->transform()->SetParent(transform(), true);
        return true;
    }
};

// The real game scene (cabin, bags, player, packaged catalog), a paid route and a pulled lever.
class CabinScene : public testing::Test {
protected:
    static constexpr float Frame = 0.02f;

    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Prefs::DeleteAll();
        test_support::MarkTutorialSeen();
        engine::Random::InitState(5);
        game::FlightLoot::SetCatalog(nullptr);
        engine.RegisterScene(0, "CabinTest", content::BuildGameScene);
        engine.LoadSceneNow(0);
        Run(0.1f);
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::Time::SetTimeScale(1.0f);
        game::FlightLoot::SetCatalog(nullptr);
    }

    // Pays the route (with enough coins for it), boards and pulls the lever.
    void Fly(int route) {
        game::CurrencyManager::Instance->currentMoney = 100000;
        ASSERT_TRUE(Ledger()->BeginRoute(route, false));
        Game()->RPC_Gamestart();
        ASSERT_TRUE(Game()->GameStarted());
        Run(0.1f);
        Timeline()->StartFlight();
        ASSERT_TRUE(Timeline()->FlightActive);
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - Frame * 0.5f; t += Frame) engine.Frame(Frame);
    }
    // Moves the flight on to a distance without playing the frames between.
    void FlyTo(float metres) { Timeline()->FlightTime = metres / Timeline()->flightMetresPerSecond; }

    // Stands the player in the aisle beside bag n and aims at it, as the bag label expects.
    void AimAtBag(int n) {
        game::FlightBaggage* bag = Bag(n);
        engine::Vec3 centre = bag->transform()->position();
        bool left = centre.x < 5.25f;
        engine::Vec3 target = centre + engine::Vec3(left ? 0.43f : -0.43f, 0.18f, 0.0f);
        engine::Vec3 stand(left ? 5.7f : 4.8f, 0.0f, centre.z);
        game::Player* p = Player();
        p->transform()->SetPosition(stand);
        p->RB->SetPosition(stand);
        p->RB->SetVelocity(engine::Vec3(0.0f));
        engine::Vec3 d = target - (stand + engine::Vec3(0.0f, 1.62f, 0.0f));
        float yaw = std::atan2(d.x, d.z) * 57.29578f;
        float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
        p->PlayerInput->SetLookAt({pitch, yaw, 0.0f});
        Run(0.06f);
    }

    std::vector<game::FlightBaggage*> Bags() const { return engine.scene()->FindObjectsOfType<game::FlightBaggage>(true); }
    game::FlightBaggage* Bag(int n) const { return Bags().at(static_cast<size_t>(n)); }
    // A stand-in passenger; the first one clears the cabin of its seated passengers, so the
    // stand-ins are the only ones the cabin actions can ask or startle.
    FakePassenger* AddPassenger(engine::Vec3 at = engine::Vec3(3.05f, 0.5f, 9.6f)) {
        for (game::Passenger* seated : engine.scene()->FindObjectsOfType<game::Passenger>(true))
            engine.scene()->Destroy(seated->gameObject());
        engine.scene()->FlushDestroys();
        engine::GameObject* g = engine.scene()->CreateObject("FakePassenger");
        g->transform()->SetPosition(at);
        return g->AddComponent<FakePassenger>();
    }
    // The notification line while it is shown.
    std::string Notice() const {
        engine::Label* l = Game()->notifText.Get();
        engine::Animator* a = Game()->ScoreAnimation.Get();
        return l && a && a->GetBool("Notif") ? l->text : std::string();
    }

    static game::FlightEconomy* Ledger() { return game::FlightEconomy::Instance; }
    static game::ScenarioManager* Timeline() { return game::ScenarioManager::Instance; }
    static game::GameManager* Game() { return game::GameManager::Instance; }
    static game::Player* Player() { return game::GameManager::Instance->localPlayer.Get(); }

    engine::Engine engine;
};
