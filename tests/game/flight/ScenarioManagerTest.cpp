/*
 * Drives the flight timeline through whole flights and checks what it does to the plane: stability
 * loss, hull, fire and ice tasks, the crash and its pull, the revive and the escape. Each test
 * loads the fixture's scene, usually pays for a route and pulls the lever, then triggers damage
 * directly instead of waiting for random events. Time passes only through the frames a test runs,
 * so expected losses can be worked out as a rate per second.
 */
#include "FlightFixture.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

using game::FlightEvent;

namespace {

class ScenarioManagerTest : public FlightFixture {};

// The state lists and the objects that show them are parallel, joined by index. A difference in
// length would make a fire or an ice patch burn without a display or read past the end.
TEST_F(ScenarioManagerTest, BuilderWiresTheSlots) {
    Load(0);
    game::ScenarioManager* timeline = Timeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->gameObject()->name(), "ScenarioManager");
    EXPECT_EQ(timeline->Fires.size(), timeline->fireParticles.size());
    EXPECT_EQ(timeline->IceBools.size(), timeline->iceObj.size());
    EXPECT_GE(timeline->Fires.size(), 1u);
    EXPECT_GE(timeline->IceBools.size(), 1u);
    for (auto* hull : timeline->Hulls()) EXPECT_NE(hull, nullptr);
    for (auto* breach : timeline->BreachParticles()) EXPECT_NE(breach, nullptr);
    ASSERT_TRUE(timeline->lights);
    ASSERT_TRUE(timeline->arrowParticles);
    EXPECT_FALSE(timeline->arrowParticles->activeSelf());
}

TEST_F(ScenarioManagerTest, DepartureGuideShowsBetweenBoardingAndTheLever) {
    Load(0);
    engine::GameObject* arrows = Timeline()->arrowParticles.Get();
    ASSERT_TRUE(Economy()->BeginRoute(0, true));
    engine.Frame(0.02f);
    // Boarding alone does not show the guide; the game must also have started. Showing it takes a
    // frame, while the lever hides it at once.
    EXPECT_FALSE(arrows->activeSelf());
    Game()->RPC_Gamestart();
    engine.Frame(0.02f);
    EXPECT_TRUE(arrows->activeSelf());
    Timeline()->StartFlight();
    EXPECT_FALSE(arrows->activeSelf());
}

TEST_F(ScenarioManagerTest, StabilityDrainFollowsWearFiresAndHullParts) {
    // Route 3 costs 7000, so this pays for the ticket exactly.
    Load(7000);
    Fly(3);
    game::ScenarioManager* timeline = Timeline();
    timeline->TriggerFire(0);
    timeline->TriggerFire(1);
    timeline->BreakHull(2);
    Run(1.0f);
    // 1.3 × (0.002 × 2 + 0.004 + 0.0002) per second at stage 1.
    EXPECT_NEAR(1.0f - timeline->Stability, 0.01066f, 2e-5f);
    // The plane covers 15 m a second, which is also how the tests below turn a distance into a
    // flight time.
    EXPECT_NEAR(timeline->DistanceMetres(), 15.0f, 0.01f);
    EXPECT_TRUE(timeline->lights->GetBool("Red"));
}

// The stage multiplies the damage drain (not the intact plane's baseline), and the Wings upgrade
// divides the whole of it.
TEST_F(ScenarioManagerTest, DrainGrowsWithTheStageAndShrinksWithWings) {
    // The loss per second is wear × (damage × stage factor + 0.0002) / (1 + 0.05 × wings). Each
    // fire adds 0.002 to the damage and each broken part 0.004, so two fires and one part make
    // 0.008.
    struct Case { int route; int wings; float startMetres; int fires; int hulls; float perSecond; };
    for (Case c : std::vector<Case>{
             {3, 0, 0.0f, 2, 1, 1.3f * (0.008f + 0.0002f)},
             {3, 0, 1001.0f, 2, 1, 1.3f * (0.008f * 1.04f + 0.0002f)},  // stage 3
             {3, 0, 5001.0f, 0, 1, 1.3f * (0.004f * 1.2f + 0.0002f)},   // stage 11
             {0, 0, 5001.0f, 0, 0, 0.0002f},                            // the baseline never grows
             {3, 4, 1001.0f, 2, 1, 1.3f * (0.008f * 1.04f + 0.0002f) / 1.2f},
             {0, 10, 0.0f, 0, 0, 0.0002f / 1.5f},
         }) {
        SCOPED_TRACE(testing::Message() << "route " << c.route << " wings " << c.wings << " at " << c.startMetres);
        // The loop keeps the preferences from one case to the next, so the level is set every
        // time, also when it is 0.
        SetLevel(game::FleetUpgrade::Wings, c.wings);
        Load(7000);
        Fly(c.route);
        game::ScenarioManager* timeline = Timeline();
        // The start lies one metre past a stage boundary, so rounding in the division cannot drop
        // it into the stage before. One second adds only 15 m, so the stage stays the same
        // throughout.
        timeline->FlightTime = c.startMetres / 15.0f;
        for (int i = 0; i < c.fires; ++i) timeline->TriggerFire(i);
        for (int i = 0; i < c.hulls; ++i) timeline->BreakHull(i);
        Run(1.0f);
        // The tolerance is 1% of the expected rate, because the rates differ by a factor of more
        // than fifty and one fixed margin would be too loose for the smallest.
        EXPECT_NEAR(1.0f - timeline->Stability, c.perSecond, c.perSecond * 0.01f);
    }
}

TEST_F(ScenarioManagerTest, StrikesGrowWithTheStageAndShrinkWithWings) {
    struct Case { int wings; float startMetres; float loss; };
    // A strike takes its loss at once: 0.06 × 1.04 at stage 3, divided by 1.2 with four wing
    // levels, makes 0.052. No frame is run, so the steady drain does not mix in.
    for (Case c : std::vector<Case>{{0, 0.0f, 0.06f}, {0, 1001.0f, 0.06f * 1.04f}, {4, 1001.0f, 0.06f * 1.04f / 1.2f}}) {
        SCOPED_TRACE(testing::Message() << "wings " << c.wings << " at " << c.startMetres);
        SetLevel(game::FleetUpgrade::Wings, c.wings);
        Load(0);
        Fly(0);
        game::ScenarioManager* timeline = Timeline();
        timeline->FlightTime = c.startMetres / 15.0f;
        timeline->ApplyRouteImpact(0.06f);
        EXPECT_NEAR(1.0f - timeline->Stability, c.loss, 1e-5f);
    }
}

// A second strike on a part already broken neither replays its breach nor raises its alarm anew.
TEST_F(ScenarioManagerTest, ReBreakingABrokenPartShowsNothingAgain) {
    Load(0);
    Fly(0);
    game::ScenarioManager* timeline = Timeline();
    timeline->BreakHull(1);
    engine::ParticleSystem* breach = timeline->BreachParticles()[1];
    ASSERT_TRUE(breach->IsPlaying());
    // The effect and the alarm are switched off by hand, so that anything seen after the second
    // strike must have been started by it.
    breach->Stop();
    breach->Clear();
    timeline->lights->SetBool("Red", false);
    timeline->BreakHull(1);
    EXPECT_FALSE(breach->IsPlaying());
    EXPECT_FALSE(timeline->lights->GetBool("Red"));
    EXPECT_EQ(timeline->CountBrokenHullParts(), 1);
}

TEST_F(ScenarioManagerTest, OneStrikeCrashesAWeakPlane) {
    Load(0);
    Fly(0);
    game::ScenarioManager* timeline = Timeline();
    // The strike is larger than what is left. Stability must stop at exactly 0 and not go
    // negative, and the same call must end the game without waiting for a frame.
    timeline->Stability = 0.03f;
    timeline->ApplyRouteImpact(0.06f);
    EXPECT_EQ(timeline->Stability, 0.0f);
    EXPECT_TRUE(Game()->GameEnded());
    EXPECT_TRUE(timeline->FlightEnded);
    EXPECT_FALSE(timeline->FlightActive);
    // The crash breaks every hull part and lights every fire slot.
    EXPECT_EQ(timeline->CountBrokenHullParts(), 4);
    for (bool burning : timeline->Fires) EXPECT_TRUE(burning);
    // A second crash report changes nothing.
    int version = timeline->HullTaskVersion;
    // The crash has already finished the flight, so this call must find it ended and return
    // without counting a new hull task.
    timeline->FinishFlight();
    EXPECT_EQ(timeline->HullTaskVersion, version);
}

TEST_F(ScenarioManagerTest, StrikesAreIgnoredOutsideAFlight) {
    Load(0);
    // No route was begun and no lever pulled, so even a heavy strike leaves the plane whole.
    Timeline()->ApplyRouteImpact(0.5f);
    EXPECT_EQ(Timeline()->Stability, 1.0f);
}

// The version counters tell one outbreak from the next. A counter goes up when the first slot of
// its kind is hit while none was, and further hits belong to the same outbreak.
TEST_F(ScenarioManagerTest, TaskVersionsGrowOnlyFromNoneToSome) {
    Load(0);
    game::ScenarioManager* timeline = Timeline();
    timeline->BreakHull(0);
    timeline->BreakHull(1);
    EXPECT_EQ(timeline->HullTaskVersion, 1);
    // Breaking a broken part changes nothing at all.
    timeline->BreakHull(1);
    EXPECT_EQ(timeline->HullTaskVersion, 1);
    EXPECT_EQ(timeline->CountBrokenHullParts(), 2);
    EXPECT_FALSE(timeline->hull2->enabled());
    // Part 1 is still broken while part 0 is repaired and broken again, so the outbreak never
    // ended and the version stays at 1.
    timeline->RepairHullPart(0);
    timeline->BreakHull(0);
    EXPECT_EQ(timeline->HullTaskVersion, 1);
    timeline->RepairHullPart(0);
    timeline->RepairHullPart(1);
    EXPECT_TRUE(timeline->hull2->enabled());
    // With everything repaired first, this hit starts a second outbreak.
    timeline->BreakHull(3);
    EXPECT_EQ(timeline->HullTaskVersion, 2);

    timeline->TriggerFire(0);
    timeline->TriggerFire(1);
    timeline->TriggerFire(0);
    EXPECT_EQ(timeline->FireTaskVersion, 1);
    EXPECT_TRUE(timeline->fireParticles[0]->IsPlaying());
    timeline->PutOffFire(0);
    timeline->PutOffFire(1);
    EXPECT_FALSE(timeline->fireParticles[0]->IsPlaying());
    // Asking for more fires than there are slots lights them all and stops there.
    timeline->TriggerRandomFires(100);
    EXPECT_EQ(timeline->FireTaskVersion, 2);
    for (bool burning : timeline->Fires) EXPECT_TRUE(burning);

    timeline->TriggerRandomIce(1);
    timeline->TriggerRandomIce(1);
    EXPECT_EQ(timeline->IceTaskVersion, 1);
    for (size_t i = 0; i < timeline->IceBools.size(); ++i) {
        EXPECT_EQ(timeline->iceObj[i]->enabled(), static_cast<bool>(timeline->IceBools[i]));
        // Every patch is broken, frozen or not, so clearing one that holds no ice has to be
        // harmless too.
        timeline->BreakIce(static_cast<int>(i));
    }
    EXPECT_FALSE(timeline->HasIce());
    timeline->TriggerRandomIce(2);
    EXPECT_EQ(timeline->IceTaskVersion, 2);

    // Indexes outside the slots are ignored.
    timeline->BreakHull(4);
    timeline->TriggerFire(-1);
    timeline->BreakIce(99);
    timeline->RepairHullPart(-2);
    EXPECT_EQ(timeline->CountBrokenHullParts(), 1);
}

TEST_F(ScenarioManagerTest, FixesDuringStartAndReviveAreCancelledAndUnpaid) {
    Load(0);
    game::ScenarioManager* timeline = Timeline();
    ASSERT_TRUE(Economy()->BeginRoute(0, true));
    Game()->RPC_Gamestart();
    // These tasks arise before the lever is pulled. StartFlight clears them through the repairs,
    // which would normally pay, so rewards are held back while it does so.
    timeline->BreakHull(1);
    timeline->TriggerFire(2);
    timeline->TriggerRandomIce(1);
    timeline->StartFlight();
    EXPECT_FALSE(timeline->HasAnyDisaster());
    EXPECT_EQ(Economy()->Earnings, 0);
    // The hold must be lifted again afterwards, otherwise no repair in the flight would earn
    // anything.
    EXPECT_FALSE(timeline->suppressTaskRewards);

    // During the flight a fix pays the route's reward.
    timeline->TriggerFire(0);
    timeline->PutOffFire(0);
    EXPECT_EQ(Economy()->Earnings, 40);

    // After a crash and a revive the tasks are cleared again without pay.
    timeline->FinishFlight();
    Economy()->Settle(false);
    Economy()->Revive();
    timeline->ResumeFlight();
    EXPECT_TRUE(timeline->FlightActive);
    EXPECT_FALSE(timeline->HasAnyDisaster());
    EXPECT_EQ(timeline->Stability, 1.0f);
    EXPECT_EQ(Economy()->Earnings, 40);
}

TEST_F(ScenarioManagerTest, LeverTwiceStartsOnce) {
    Load(0);
    Fly(0);
    Run(1.0f);
    float time = Timeline()->FlightTime;
    // A second pull must not set the flight time back to 0 or begin the flight anew.
    Timeline()->StartFlight();
    EXPECT_EQ(Timeline()->FlightTime, time);
}

TEST_F(ScenarioManagerTest, CrashPullGrowsToItsLimitIn12Seconds) {
    Load(0);
    Fly(0);
    Timeline()->FinishFlight();
    Run(6.0f);
    // The pull grows by 5 a second, so it reaches 30 after 6 s and its limit of 60 after 12 s.
    EXPECT_NEAR(Timeline()->crashForce, 30.0f, 0.05f);
    Run(6.0f);
    EXPECT_EQ(Timeline()->crashForce, 60.0f);
    Run(2.0f);
    EXPECT_EQ(Timeline()->crashForce, 60.0f);
    // The crash pull acts through the global gravity, pointing along negative z, which is why the
    // fixture saves and restores it.
    EXPECT_EQ(engine::Engine::Gravity(), engine::Vec3(0.0f, -5.0f, -60.0f));
}

// An escape is not a crash: the clock stands still, but the flight is not marked as ended and
// broken parts stay broken.
TEST_F(ScenarioManagerTest, EscapeStopsTheClockQuietly) {
    Load(0);
    Fly(0);
    Timeline()->BreakHull(0);
    Run(1.0f);
    Timeline()->StopForEscape();
    float time = Timeline()->FlightTime;
    Run(1.0f);
    EXPECT_EQ(Timeline()->FlightTime, time);
    EXPECT_FALSE(Timeline()->FlightEnded);
    EXPECT_TRUE(Timeline()->IsHullBroken(0));
}


TEST_F(ScenarioManagerTest, CrashPullSteersFarCabinBodiesTowardsTheAisle) {
    Load(0);
    struct Case { engine::Vec3 position; float sideways; };
    std::vector<std::pair<engine::Rigidbody*, float>> bodies;
    // The third case lies on x = 5, the line the others are steered towards, and gets no push. The
    // last has the same x as the first but lies at z = 10, where there is no steering, only the
    // pull backwards.
    for (Case c : std::vector<Case>{{{8.0f, 1.0f, 30.0f}, -1.0f}, {{2.0f, 1.0f, 30.0f}, 1.0f},
                                    {{5.0f, 1.0f, 30.0f}, 0.0f}, {{8.0f, 1.0f, 10.0f}, 0.0f}}) {
        engine::GameObject* g = engine.scene()->CreateObject("Body");
        g->transform()->SetPosition(c.position);
        auto* body = g->AddComponent<engine::Rigidbody>();
        // Without gravity the measured speed comes from the crash force alone.
        body->SetUseGravity(false);
        bodies.emplace_back(body, c.sideways);
    }
    engine::GameObject* still = engine.scene()->CreateObject("Kinematic");
    still->transform()->SetPosition({8.0f, 1.0f, 30.0f});
    auto* kinematic = still->AddComponent<engine::Rigidbody>();
    kinematic->SetIsKinematic(true);
    engine.Frame(0.02f);

    // The force is set directly to its limit, which saves running the 12 s it would take to grow.
    Timeline()->crashForce = 60.0f;
    for (auto& [body, sideways] : bodies) Timeline()->ApplyCrashForce(body);
    Timeline()->ApplyCrashForce(kinematic);
    // A missing body is allowed and has to be passed over without harm.
    Timeline()->ApplyCrashForce(nullptr);
    engine.Frame(0.02f);
    for (auto& [body, sideways] : bodies) {
        EXPECT_NEAR(body->velocity().x, 60.0f * sideways, 0.5f);
        EXPECT_NEAR(body->velocity().z, -1.0f, 0.1f);
    }
    EXPECT_EQ(kinematic->velocity(), engine::Vec3(0.0f));
}

} // namespace
