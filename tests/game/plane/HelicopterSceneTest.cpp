/*
 * Plays helicopter attacks in a small flight scene, frame by frame, and checks movement, shot
 * timing, damage, reward and cancelled shots. The fixture builds the scene, begins the route and
 * starts the flight, but leaves the helicopter inactive. Switching the object on starts an attack
 * and switching it off breaks one off. Tests then either wait for the random timers or write
 * fireTimer themselves to force a shot. Results are read from the helicopter's public fields, the
 * event manager and the flight economy.
 */
#include "content/FlightSlotsBuilder.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/flight/EventManager.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightEvent.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/AIHelicopter.h"
#include "game/progression/CurrencyManager.h"
#include <gtest/gtest.h>

using namespace engine;
using game::AIHelicopter;

namespace {

constexpr float Frame = 0.02f;
constexpr int PlaneLayer = 11;

// A flight on route 0 with the plane's hit volume at the origin and one helicopter, inactive until
// a test sends it in, with its turning gun and an explosion of its own.
class HelicopterScene : public testing::Test {
protected:
    void SetUp() override {
        Prefs::CloseWithoutSaving();
        Time::Reset();
        // The fixed seed makes the random hops and shot delays the same on each run.
        Random::InitState(7);
        engine.RegisterScene(0, "Helicopter", [this](Scene& s) { Build(s); });
        engine.LoadSceneNow(0);
        engine.Frame(Frame);
        // The route is begun before the game and the flight start. A refused route stops the test
        // here, before anything relies on its earnings.
        ASSERT_TRUE(game::FlightEconomy::Instance->BeginRoute(0, true));
        game::GameManager::Instance->RPC_Gamestart();
        game::ScenarioManager::Instance->StartFlight();
        engine.Frame(Frame);
    }
    void TearDown() override { Prefs::CloseWithoutSaving(); }

    void Build(Scene& s) {
        s.CreateObject("Coins")->AddComponent<game::CurrencyManager>();
        auto* gm = s.CreateObject("GameManager")->AddComponent<game::GameManager>();
        gm->planeLayerMask = 1u << PlaneLayer;
        content::BuildFlightSlots(s, s.CreateObject("Cabin"));
        s.CreateObject("Events")->AddComponent<game::EventManager>();
        // The target and the gun are named with AIHelicopter's own constants, so a renamed
        // constant does not break this scene.
        GameObject* plane = s.CreateObject(AIHelicopter::TargetName);
        plane->SetLayer(PlaneLayer);
        plane->AddComponent<BoxCollider>(Vec3(10.0f, 4.0f, 40.0f));

        GameObject* h = s.CreateObject("Helicopter");
        h->AddComponent<BoxCollider>(Vec3(3.0f, 3.0f, 9.0f));
        s.CreateObject(AIHelicopter::GunName, h->transform())->transform()->SetLocalPosition(Vec3(0.0f, -1.5f, 3.0f));
        GameObject* blast = s.CreateObject("Blast", h->transform());
        auto* burst = blast->AddComponent<ParticleSystem>(ParticleSystem::Preset::Explosion);
        heli = h->AddComponent<AIHelicopter>();
        // It circles a point beside the plane, as in the game.
        GameObject* circle = s.CreateObject("Circle");
        // With a radius of 30 the hops stay between x 15 and 75, clear of the plane's box, which
        // ends at x 5.
        circle->transform()->SetPosition(Vec3(45.0f, 0.0f, 0.0f));
        heli->moveTarget = circle->transform();
        heli->blowUpParticle = burst;
        heli->randomness = 30.0f;
        // Switched off only after its fields are filled, so that the activation in a test starts
        // with the target and the burst in place.
        h->SetActive(false);
    }

    void Run(float seconds) {
        // Rounding keeps a quotient such as 54.9999 from losing a frame, which truncation would
        // do.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / Frame)); i < n; ++i) engine.Frame(Frame);
    }
    // Plays on until the helicopter has fired `shots` shots; the game time then, or -1 after a minute.
    float RunUntilShots(int shots) {
        // 3000 frames of 0.02 s make the minute. The count is checked before each frame, so a shot
        // already fired returns at once.
        for (int i = 0; i < 3000; ++i) {
            if (heli->ShotsFired >= shots) return Time::GameTime();
            engine.Frame(Frame);
        }
        return -1.0f;
    }
    static int Earnings() { return game::FlightEconomy::Instance->Earnings; }

    Engine engine;
    AIHelicopter* heli = nullptr;
};

TEST_F(HelicopterScene, ItRisesFromBelowThePlaneAndHopsRoundItWithinItsRadius) {
    heli->gameObject()->SetActive(true);
    // No frame has run since the activation, so the activation itself must place the helicopter
    // and begin its first hop.
    const Vec3 start = heli->transform()->position();
    EXPECT_FLOAT_EQ(start.y, -50.0f);
    EXPECT_LE(std::hypot(start.x - 45.0f, start.z), 30.0f + 1e-3f);
    EXPECT_TRUE(heli->tripActive);
    EXPECT_GE(heli->tripDuration, 1.5f);
    for (int hop = 0; hop < 5; ++hop) {
        const float ends = heli->tripStartTime + heli->tripDuration;
        // The end point is copied now because the next hop overwrites the trip fields.
        const Vec3 end = heli->tripEndPos;
        EXPECT_LE(std::hypot(end.x - 45.0f, end.z), 30.0f + 1e-3f);
        EXPECT_GE(end.y, -5.0f);
        EXPECT_LE(end.y, 5.0f);
        // The extra frame carries the helicopter past the end of the hop, so the next one has
        // begun when its start is compared.
        Run(ends - Time::GameTime() + Frame);
        EXPECT_NEAR(glm::length(heli->tripStartPos - end), 0.0f, 1e-3f) << "the next hop starts where this one ended";
    }
}

TEST_F(HelicopterScene, TheFirstShotComesThreeToFifteenSecondsAfterItArrivesAndLaterOnesSixToEighteenApart) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // Switching it off first makes the activation below a new attack, and the seed is set
        // before that so the attack's own draws depend on it.
        heli->gameObject()->SetActive(false);
        Random::InitState(seed);
        // RunUntilShots compares with the total, so the count must restart or the second seed
        // would return at once.
        heli->ShotsFired = 0;
        // Each attack starts early in a sound flight, where the crisis frequency is 1 for 500 m (33 s).
        auto* timeline = game::ScenarioManager::Instance;
        // Shots of earlier seeds strike the plane. If they had ended the flight, no further shot
        // could come, and the test stops here with the seed named.
        ASSERT_TRUE(timeline->FlightActive) << "seed " << seed;
        timeline->DebugCompleteTasks();
        timeline->Stability = 1.0f;
        timeline->FlightTime = 0.0f;
        heli->gameObject()->SetActive(true);
        const float arrived = Time::GameTime();
        const float first = RunUntilShots(1);
        ASSERT_GE(first, 0.0f) << "seed " << seed;
        // Shots are only noticed between frames, so a delay can be off by one frame: 2.98 s still
        // passes for 3 s.
        EXPECT_GE(first - arrived, 3.0f - Frame) << "seed " << seed;
        EXPECT_LE(first - arrived, 15.0f + Frame) << "seed " << seed;
        const float second = RunUntilShots(2);
        ASSERT_GE(second, 0.0f) << "seed " << seed;
        // The 6 to 18 s spacing holds for a frequency of 1. The slowest case, 15 s and then 18 s,
        // just fits into the 33 s for which it stays at 1.
        ASSERT_FLOAT_EQ(game::FlightRules::CurrentCrisisFrequency(), 1.0f);
        EXPECT_GE(second - first, 6.0f - Frame) << "seed " << seed;
        EXPECT_LE(second - first, 18.0f + Frame) << "seed " << seed;
    }
}

TEST_F(HelicopterScene, FiveGunHitsBringItDownAndPayOnceFourLeaveTwentyHitPoints) {
    heli->gameObject()->SetActive(true);
    for (int i = 0; i < 4; ++i) heli->RPC_TakeDamage();
    EXPECT_EQ(heli->HP, 20);
    EXPECT_FALSE(heli->IsDead());
    EXPECT_EQ(Earnings(), 0);
    // Read before the fatal hit, to compare with the place of the burst afterwards.
    const Vec3 at = heli->transform()->position();
    heli->RPC_TakeDamage();
    EXPECT_TRUE(heli->IsDead());
    EXPECT_FALSE(heli->gameObject()->activeSelf());
    // The expected sum comes from the same rule as the payment, so changed prices do not break the
    // test.
    const int reward = game::FlightRules::Reward(0, game::FlightEvent::Helicopter, 0.0f);
    EXPECT_EQ(Earnings(), reward);
    // The burst plays from a copy left where it died, outside the helicopter's hierarchy.
    ParticleSystem* burst = heli->LastDeathEffect.Get();
    ASSERT_NE(burst, nullptr);
    EXPECT_NE(burst, heli->blowUpParticle.Get());
    EXPECT_FALSE(burst->transform()->IsChildOf(heli->transform()));
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_NEAR(glm::length(burst->transform()->position() - at), 0.0f, 1e-3f);
    // More damage to a dead helicopter changes nothing and pays nothing.
    heli->RPC_Die();
    EXPECT_EQ(Earnings(), reward);
    // Sent in again, it attacks afresh at full strength.
    heli->gameObject()->SetActive(true);
    EXPECT_FALSE(heli->IsDead());
    EXPECT_EQ(heli->HP, AIHelicopter::MaxHP);
}

TEST_F(HelicopterScene, ARocketDestroysItFromFullHealth) {
    heli->gameObject()->SetActive(true);
    heli->RPC_Die();
    EXPECT_TRUE(heli->IsDead());
    EXPECT_EQ(Earnings(), game::FlightRules::Reward(0, game::FlightEvent::Helicopter, 0.0f));
}

TEST_F(HelicopterScene, ItsShotAfterTheChargeStrikesThePlaneWithAnExplosionOrAnEngineFire) {
    heli->gameObject()->SetActive(true);
    // Overwrites the random delay. The charge begins about 1.0 s into the 1.1 s run, so the next
    // run of ChargeSeconds passes the shot with about 0.1 s to spare.
    heli->fireTimer = 1.0f;
    Run(1.1f);
    ASSERT_TRUE(heli->isCharging);
    // Build assigns no charge effect, so this counts only when the helicopter has one.
    EXPECT_TRUE(heli->gunParticleCharge ? heli->gunParticleCharge->IsPlaying() : true);
    auto* events = game::EventManager::Instance;
    ASSERT_NE(events, nullptr);
    const int before = events->EventsStarted;
    Run(AIHelicopter::ChargeSeconds);
    EXPECT_EQ(heli->ShotsFired, 1);
    EXPECT_FALSE(heli->isCharging);
    EXPECT_EQ(events->EventsStarted, before + 1);
    EXPECT_TRUE(events->Explosion() || events->EngineFire());
}

TEST_F(HelicopterScene, AShotDueAfterTheFlightEndedIsDropped) {
    heli->gameObject()->SetActive(true);
    heli->fireTimer = 0.0f;
    engine.Frame(Frame);
    ASSERT_TRUE(heli->isCharging);
    game::ScenarioManager::Instance->FinishFlight();
    // Half a second beyond the charge, so a shot that was merely late would be caught too.
    Run(AIHelicopter::ChargeSeconds + 0.5f);
    EXPECT_EQ(heli->ShotsFired, 0);
    EXPECT_FALSE(heli->isCharging);
}

TEST_F(HelicopterScene, LeavingTheSceneInTheMiddleOfAChargeCancelsTheShot) {
    heli->gameObject()->SetActive(true);
    heli->fireTimer = 0.0f;
    engine.Frame(Frame);
    ASSERT_TRUE(heli->isCharging);
    heli->gameObject()->SetActive(false);
    EXPECT_FALSE(heli->isCharging);
    heli->gameObject()->SetActive(true);
    // Far longer than the run below, so a shot counted there could only be left over from the
    // cancelled charge.
    heli->fireTimer = 100.0f;
    Run(AIHelicopter::ChargeSeconds + 0.5f);
    EXPECT_EQ(heli->ShotsFired, 0);
}

} // namespace
