/*
 * Drives one component's delayed work by hand, frame by frame, to check how timed waits and named
 * calls react to stopped time, disabling, cancelling and destruction. SetUp loads a one-object
 * scene and keeps its Host, Run steps the engine through a span of time, and each test reads
 * counters that the delayed code changes. The time scale is global, so TearDown puts it back to 1.
 */
#include "engine/Engine.h"
#include "engine/Time.h"
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {
struct Host : Component {};

class DelayedWorkTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        engine.RegisterScene(0, "T", [](Scene& s) { s.CreateObject("host")->AddComponent<Host>(); });
        engine.LoadSceneNow(0);
        host = engine.scene()->FindObjectOfType<Host>();
    }
    void TearDown() override { Time::SetTimeScale(1.0f); }
    void Run(float seconds, float dt = 0.05f) {
        // The 1e-4 slack absorbs rounding in the sum: ten steps of 0.05 may land just under 0.5,
        // and an eleventh frame would then run.
        for (float t = 0; t < seconds - 1e-4f; t += dt) engine.Frame(dt);
    }
    Engine engine;
    Host* host = nullptr;
};

Routine waitThen(float seconds, bool real, int& flag) {
    if (real) co_await WaitRealSeconds{seconds};
    else co_await WaitSeconds{seconds};
    flag = 1;
}
} // namespace

TEST_F(DelayedWorkTest, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeWaits) {
    int game = 0, real = 0, invoked = 0;
    host->StartRoutine(waitThen(1.0f, false, game));
    host->StartRoutine(waitThen(1.0f, true, real));
    // The lambda holds a reference to a local of the test, so the count shows directly whether the
    // call has fired.
    host->Invoke("Later", 1.0f, [&] { ++invoked; });
    Time::SetTimeScale(0.0f);
    Run(2.0f);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(invoked, 0);
    EXPECT_EQ(real, 1) << "real-time waits count on while time is stopped";
    Time::SetTimeScale(1.0f);
    Run(1.1f);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(invoked, 1);
}

TEST_F(DelayedWorkTest, RepeatingCallsPauseWhileDisabledAndCancelByName) {
    int ticks = 0;
    host->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++ticks; });
    Run(0.5f);
    const int before = ticks;
    // A 0.1 s delay and interval give five calls in 0.5 s; four are accepted because the last
    // falls on the boundary.
    EXPECT_GE(before, 4);
    host->SetEnabled(false);
    Run(0.5f);
    EXPECT_EQ(ticks, before) << "a disabled component's calls do not advance";
    host->SetEnabled(true);
    EXPECT_TRUE(host->IsInvoking("Tick"));
    host->CancelInvoke("Tick");
    Run(0.5f);
    EXPECT_EQ(ticks, before);
    EXPECT_FALSE(host->IsInvoking("Tick"));
}

TEST_F(DelayedWorkTest, RoutinesEndWithTheirOwnerAndCanBeStopped) {
    int a = 0, b = 0;
    RoutineHandle h = host->StartRoutine(waitThen(0.2f, false, a));
    host->StopRoutine(h);
    host->StartRoutine(waitThen(0.2f, false, b));
    // The owner goes while routine b is still waiting, so b must never reach its flag.
    engine.scene()->Destroy(host->gameObject());
    Run(0.5f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(DelayedWorkTest, EveryWaitLastsAtLeastOneFrame) {
    int done = 0;
    host->StartRoutine(waitThen(0.0f, true, done));
    EXPECT_EQ(done, 0);
    engine.Frame(0.016f);
    EXPECT_EQ(done, 1);
}
