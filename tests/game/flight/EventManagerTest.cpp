/*
 * Checks the event manager inside a running flight: the day cycle, the strike flags, fires and
 * ice, the fog of a scenario, and what a scenario pays. A test starts a route with Fly and
 * advances simulated frames, with Run for a duration or RunTo for a flight time, then reads the
 * timeline, the ledger and the render settings. Strikes raise the impact version in the ledger,
 * which later decides whether a scenario is rewarded. Render settings are static and outlive a
 * scene, so they are reset before and after each test.
 */
#include "FlightFixture.h"
#include "engine/GameObject.h"
#include "engine/render/RenderSettings.h"
#include "game/flight/EventManager.h"

using game::EventManager;
using game::FlightEvent;

namespace {

// The flight model with the event announcer and a look per day time.
class EventManagerTest : public FlightFixture {
protected:
    // The order matters: the settings are reset before the scene loads, the scene's own sky is
    // saved before the manager can replace it, and ChangeTime runs only once the three materials
    // are in place.
    void SetUp() override {
        FlightFixture::SetUp();
        engine::RenderSettings::Reset();
        Load(100000);
        sceneSky = engine::RenderSettings::skyColor;
        events = engine.scene()->CreateObject("Events")->AddComponent<EventManager>();
        for (engine::Vec4 sky : {Day, Dusk, Night}) {
            engine::Material m;
            m.color = sky;
            events->skyboxMaterials.push_back(m);
        }
        events->ChangeTime();
    }
    void TearDown() override {
        engine::RenderSettings::Reset();
        FlightFixture::TearDown();
    }
    // Plays on until the flight clock reads t, keeping the plane in the air whatever the route's
    // events do to it meanwhile.
    void RunTo(float t) {
        // Stability is refilled before every frame so that strikes and events cannot bring the
        // plane down. The loop also stops if the flight ends, since the clock might then never
        // reach t.
        while (Timeline()->FlightActive && Timeline()->FlightTime < t) {
            Timeline()->Stability = 1.0f;
            engine.Frame(0.02f);
        }
        // A fatal failure here leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(Timeline()->FlightActive);
    }

    // In the order of the day states: 0 is Day, 1 is Dusk, 2 is Night. The colours differ, so
    // comparing the sky identifies the state.
    static constexpr engine::Vec4 Day{0.5f, 0.7f, 0.9f, 1.0f}, Dusk{0.9f, 0.5f, 0.3f, 1.0f}, Night{0.05f, 0.05f, 0.15f, 1.0f};
    EventManager* events = nullptr;
    // The sky the scene had before the manager changed it, which must return when the manager is
    // destroyed.
    engine::Vec4 sceneSky{0.0f};
};

TEST_F(EventManagerTest, TheSkyTurnsToDuskAt120sToNightAt240sAndBackToDayAt360s) {
    Fly(0);
    struct Step {
        float at;
        int state;
        engine::Vec4 sky;
    };
    // Each change is shown a quarter second after it is due, under the transition overlay.
    for (const Step& step : {Step{119.9f, 0, Day}, Step{120.4f, 1, Dusk}, Step{239.9f, 1, Dusk}, Step{240.4f, 2, Night},
                             Step{359.9f, 2, Night}, Step{360.4f, 0, Day}}) {
        // The samples lie 0.1 s before and 0.4 s after a change is due. The new sky shows at about
        // 120.25 s, so 120.4 is past the delay, and at 360 s the state wraps from 2 to 0.
        RunTo(step.at);
        EXPECT_EQ(events->CurrentWeatherState(), step.state) << step.at;
        EXPECT_EQ(events->localstate, step.state) << step.at;
        EXPECT_EQ(engine::RenderSettings::skyColor, step.sky) << step.at;
    }
    EXPECT_STREQ(EventManager::DayTimeNotice(1), "进入黄昏。");
    EXPECT_STREQ(EventManager::DayTimeNotice(2), "进入夜晚。");
}

TEST_F(EventManagerTest, TheExitDialogFreezesTheDayClockAndTheFlags) {
    Fly(0);
    RunTo(10.0f);
    events->TriggerExplosion(2.0f);
    const float left = events->transitionTimer;
    Game()->SetExitPause(true);
    // The pause is far longer than the 2 s flag, so a flag still counting down would be gone by
    // now. After the pause, 2.1 s is enough to clear it.
    Run(30.0f);
    EXPECT_FLOAT_EQ(events->transitionTimer, left);
    EXPECT_TRUE(events->Explosion());
    Game()->SetExitPause(false);
    Run(2.1f);
    EXPECT_FALSE(events->Explosion());
}

TEST_F(EventManagerTest, ASecondStrikeWithinTwoSecondsChangesNothing) {
    Fly(0);
    events->TriggerExplosion(2.0f);
    EXPECT_EQ(Economy()->impactVersion, 1);
    EXPECT_EQ(Timeline()->CountBrokenHullParts(), 1);
    const float stability = Timeline()->Stability;
    EXPECT_LT(stability, 1.0f);
    Run(1.9f);
    // The ignored strike must not extend the window either. The next one comes 2.1 s after the
    // first but only 0.2 s after this one, and it counts.
    events->TriggerExplosion(2.0f);
    EXPECT_EQ(Economy()->impactVersion, 1);
    EXPECT_EQ(Timeline()->CountBrokenHullParts(), 1);
    EXPECT_EQ(events->EventsStarted, 1);
    Run(0.2f);
    events->TriggerExplosion(2.0f);
    EXPECT_EQ(Economy()->impactVersion, 2);
    EXPECT_EQ(Timeline()->CountBrokenHullParts(), 2);
}

TEST_F(EventManagerTest, EngineFiresLightOneOrTwoSlotsAndIceShardsIceAWingWithoutAnImpact) {
    Fly(0);
    auto burning = [] { return std::count(Timeline()->Fires.begin(), Timeline()->Fires.end(), true); };
    events->TriggerEngineFire(2.0f);
    const auto lit = burning();
    EXPECT_GE(lit, 1);
    EXPECT_LE(lit, 2);
    EXPECT_EQ(Economy()->impactVersion, 1);
    events->TriggerEngineFire(2.0f);
    EXPECT_EQ(burning(), lit) << "a second fire while the first still counts is ignored";

    events->TriggerIceShard();
    EXPECT_EQ(std::count(Timeline()->IceBools.begin(), Timeline()->IceBools.end(), true), 1);
    // Still 1, from the engine fire alone: ice does not count as an impact, so it does not cost
    // the player a scenario reward.
    EXPECT_EQ(Economy()->impactVersion, 1);
}

TEST_F(EventManagerTest, StormAndCanyonFogTheSkyEveryOtherScenarioKeepsTheScenesFogAndTheSceneGetsItBack) {
    using Mode = engine::RenderSettings::FogMode;
    struct Case {
        int scenario;
        bool fog;
        float density;
        Mode mode;
    };
    const float initial = engine::RenderSettings::fogDensity;
    // Foggy and plain scenarios alternate, so each plain case also proves that density and mode
    // left by the fog before it are put back.
    for (const Case& c : {Case{1, true, 0.004f, Mode::Exponential}, Case{0, false, initial, Mode::Linear},
                          Case{4, true, 0.012f, Mode::Exponential}, Case{5, false, initial, Mode::Linear},
                          Case{-1, false, initial, Mode::Linear}}) {
        events->ApplyEnvironment(c.scenario);
        EXPECT_EQ(engine::RenderSettings::fog, c.fog) << c.scenario;
        EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, c.density) << c.scenario;
        EXPECT_EQ(engine::RenderSettings::fogMode, c.mode) << c.scenario;
    }
    // The render settings outlive the scene: a scene left in a storm at night gives the next one
    // back the look it found.
    events->ApplyEnvironment(1);
    events->RPC_ApplyState(2);
    // Half a second outlasts the quarter-second delay, so the night sky is really applied before
    // the manager goes away.
    Run(0.5f);
    ASSERT_EQ(engine::RenderSettings::skyColor, Night);
    engine.scene()->Destroy(events->gameObject());
    // Destruction is deferred, so one frame must pass before the settings are restored. The events
    // pointer must not be used after it.
    Run(0.02f);
    EXPECT_FALSE(engine::RenderSettings::fog);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, initial);
    EXPECT_EQ(engine::RenderSettings::skyColor, sceneSky);
}

TEST_F(EventManagerTest, AVolcanoPasses180OnRoute2InStageOneUntouchedAndNothingAfterAStrike) {
    Fly(2);
    int before = Economy()->Earnings;
    Economy()->Dispatch(FlightEvent::Volcano);
    ASSERT_EQ(Timeline()->CurrentScenario, 0);
    Run(25.1f);
    EXPECT_EQ(Timeline()->CurrentScenario, -1);
    // The volcano's base pay of 60 is multiplied by 3 on this route.
    EXPECT_EQ(Economy()->Earnings - before, 60 * 3);

    before = Economy()->Earnings;
    Economy()->Dispatch(FlightEvent::Volcano);
    ASSERT_EQ(Timeline()->CurrentScenario, 0);
    Run(1.0f);
    // The strike raises the impact version after the dispatch, which forfeits the reward. The two
    // runs still add up to 26 s, enough for the scenario to end.
    events->TriggerExplosion(2.0f);
    Run(25.0f);
    EXPECT_EQ(Timeline()->CurrentScenario, -1) << "the scenario still ends";
    EXPECT_EQ(Economy()->Earnings, before);
}

TEST_F(EventManagerTest, AStormLasts20sWhateverWasAskedFor) {
    Fly(0);
    Timeline()->SetScenario(1, 15.0f);
    // Scenario 1 replaces the requested 15 s with 20 s, while scenario 0 below keeps the 15 s it
    // was given.
    EXPECT_FLOAT_EQ(Timeline()->scenarioEndsAt, Timeline()->FlightTime + 20.0f);
    Timeline()->SetScenario(0, 15.0f);
    EXPECT_FLOAT_EQ(Timeline()->scenarioEndsAt, Timeline()->FlightTime + 15.0f);
}

} // namespace
