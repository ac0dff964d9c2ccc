// Three crew mates at work in flight: a hull panel, a fire and wing ice broken again as soon as
// they are fixed, so the crew keeps walking to the tool spot and back on crowd-steered agents. A
// steady frame should allocate nothing; the agents' step (path following and crowd avoidance)
// is measured beside the physics step of the same frames.
#include "FlyingGame.h"
#include "FrameAllocations.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bots/Bot.h"
#include "game/player/InteractionPoint.h"
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Keeps the plane whole and the three tasks open; true when a task had to be opened again (a
// new hull breach, fire or icing: an event of the flight, which the next frame answers).
bool KeepWorking() {
    auto* timeline = game::ScenarioManager::Instance;
    if (!timeline) return false;
    timeline->Stability = 1.0f;
    bool reopened = false;
    if (!timeline->IsHullBroken(0)) {
        timeline->BreakHull(0);
        reopened = true;
    }
    if (timeline->Fires.size() > 2 && !timeline->Fires[2]) {
        timeline->TriggerFire(2);
        reopened = true;
    }
    if (timeline->IceBools.size() > 1 && !timeline->IceBools[1]) {
        if (!timeline->HasIce()) ++timeline->IceTaskVersion;
        timeline->IceBools[1] = true;
        reopened = true;
    }
    return reopened;
}

std::unique_ptr<engine::Engine> WorkingCrew() {
    auto e = bench::FlyingGame();
    for (int i = 0; i < 600; ++i) {
        KeepWorking();
        e->Frame(app::GameSession::ScriptedFrameTime);
    }
    return e;
}

int CrewAtWork() {
    int n = 0;
    if (auto* gm = game::GameManager::Instance)
        for (const auto& ref : gm->offlineBots)
            if (const game::Bot* bot = ref.Get(); bot && bot->task) ++n;
    return n;
}

bool AllOpen() {
    const auto* t = game::ScenarioManager::Instance;
    return t && t->IsHullBroken(0) && t->Fires[2] && t->IceBools[1];
}

// Heap allocations per steady frame with the crew at work (goal: 0). Frames in which a crew mate
// finished a task (the flight pays it, reports it and says so), and the frames that answer a task
// opened again (its repair offer appears), are counted apart.
void BM_CrewAtWorkAllocationsPerFrame(benchmark::State& state) {
    auto e = WorkingCrew();
    bench::FrameAllocations steady, fixing;
    int working = 0;
    for (auto _ : state) {
        const bool reopened = KeepWorking();
        const long made = steady.Measure(*e);
        (AllOpen() && !reopened ? steady : fixing).Add(made);
        working = std::max(working, CrewAtWork());
    }
    steady.Report(state);
    fixing.Report(state, "allocs/fix");
    state.counters["fixes"] = static_cast<double>(fixing.Frames());
    state.counters["crew_at_work"] = working;
}
BENCHMARK(BM_CrewAtWorkAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

// The agents' step beside the physics steps of the same frames.
void BM_CrewCrowdAgainstPhysics(benchmark::State& state) {
    auto e = WorkingCrew();
    engine::PhysicsWorld& physics = e->scene()->System<engine::PhysicsWorld>();
    engine::NavMeshWorld& nav = e->scene()->System<engine::NavMeshWorld>();
    double crowd = 0.0, step = 0.0;
    for (auto _ : state) {
        KeepWorking();
        const double physicsBefore = physics.StepSeconds(), crowdBefore = nav.CrowdSeconds();
        e->Frame(app::GameSession::ScriptedFrameTime);
        step += physics.StepSeconds() - physicsBefore;
        crowd += nav.CrowdSeconds() - crowdBefore;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["crowd_us"] = crowd / n * 1e6;
    state.counters["physics_us"] = step / n * 1e6;
    state.counters["crowd/physics"] = step > 0.0 ? crowd / step : 0.0;
    state.counters["agents"] = static_cast<double>(nav.AgentCount());
}
BENCHMARK(BM_CrewCrowdAgainstPhysics)->Unit(benchmark::kMicrosecond);

} // namespace
