// The flight in a thunderstorm with every fire burning: lightning salvos flashing every 0.5 … 1 s,
// the fog on, the fires' particles running. A steady frame should allocate nothing, and its time
// is reported beside calm frames of the same flight, with and without the fires. The strike and engine-fire flags are held
// up, as in the two seconds after a strike, so that bolts falling on the plane change nothing
// (a new strike is an event, not a steady frame).
#include "FlyingGame.h"
#include "game/flight/EventManager.h"
#include "FrameAllocations.h"
#include <benchmark/benchmark.h>

namespace {

constexpr float Held = 1.0e9f;

// Keeps the plane in the air and the route's next event away, so that nothing but the weather
// differs between the two frames.
void KeepFlying() {
    if (game::ScenarioManager* timeline = game::ScenarioManager::Instance) timeline->Stability = 1.0f;
    if (game::FlightEconomy* ledger = game::FlightEconomy::Instance) ledger->nextEventDistance = Held * 15.0f;
}

std::unique_ptr<engine::Engine> StormWithEveryFire() {
    auto e = bench::FlyingGame();
    game::ScenarioManager* timeline = game::ScenarioManager::Instance;
    game::EventManager* events = game::EventManager::Instance;
    if (timeline && events) {
        timeline->SetScenario(1, 20.0f);
        timeline->scenarioEndsAt = Held;
        timeline->TriggerRandomFires(static_cast<int>(timeline->Fires.size()));
        events->explosionTimer = Held;
        events->engineFireTimer = Held;
    }
    for (int i = 0; i < 300; ++i) {
        KeepFlying();
        e->Frame(app::GameSession::ScriptedFrameTime);
    }
    return e;
}

void Report(benchmark::State& state, const bench::FrameAllocations& counted) {
    counted.Report(state);
    game::ScenarioManager* timeline = game::ScenarioManager::Instance;
    state.counters["storm"] = timeline && timeline->Storm() ? 1.0 : 0.0;
    state.counters["flying"] = timeline && timeline->FlightActive ? 1.0 : 0.0;
    state.counters["fires"] = timeline ? static_cast<double>(std::count(timeline->Fires.begin(), timeline->Fires.end(), true)) : 0.0;
}

// Heap allocations per steady frame of the storm with every fire burning (goal: 0), and its time.
void BM_StormFrameWithEveryFire(benchmark::State& state) {
    auto e = StormWithEveryFire();
    bench::FrameAllocations counted;
    for (auto _ : state) {
        KeepFlying();
        counted.Frame(*e);
    }
    Report(state, counted);
}
BENCHMARK(BM_StormFrameWithEveryFire)->Unit(benchmark::kMicrosecond);

// The same flight in calm air, for comparison: without fires, and with every fire burning (so
// that what the weather costs shows apart from what the fires cost).
void CalmFrame(benchmark::State& state, bool fires) {
    auto e = bench::FlyingGame();
    if (game::ScenarioManager* timeline = game::ScenarioManager::Instance; timeline && fires)
        timeline->TriggerRandomFires(static_cast<int>(timeline->Fires.size()));
    for (int i = 0; i < 300; ++i) {
        KeepFlying();
        e->Frame(app::GameSession::ScriptedFrameTime);
    }
    bench::FrameAllocations counted;
    for (auto _ : state) {
        KeepFlying();
        counted.Frame(*e);
    }
    Report(state, counted);
}
void BM_CalmFrame(benchmark::State& state) { CalmFrame(state, false); }
BENCHMARK(BM_CalmFrame)->Unit(benchmark::kMicrosecond);
void BM_CalmFrameWithEveryFire(benchmark::State& state) { CalmFrame(state, true); }
BENCHMARK(BM_CalmFrameWithEveryFire)->Unit(benchmark::kMicrosecond);

} // namespace
