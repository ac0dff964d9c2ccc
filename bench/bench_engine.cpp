// The engine's own costs: a frame of the game scene in flight, a whole headless flight against the
// clock, building and reloading the scene, heap allocations in a steady-state frame, and the
// per-frame dispatch against plain loops over the same objects.
#include "FlyingGame.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "game/flight/ScenarioManager.h"
#include "FrameAllocations.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using bench::FlyingGame;

void BM_GameFrameInFlight(benchmark::State& state) {
    auto e = FlyingGame();
    for (auto _ : state) e->Frame(app::GameSession::ScriptedFrameTime);
}
BENCHMARK(BM_GameFrameInFlight)->Unit(benchmark::kMicrosecond);

void BM_SteadyStateAllocationsPerFrame(benchmark::State& state) {
    auto e = FlyingGame();
    bench::FrameAllocations counted;
    for (auto _ : state) counted.Frame(*e);
    // Goal: 0 by the game's own code (every allocator entry counted); no driver runs headless.
    counted.Report(state);
    state.counters["driver_allocs/frame"] = counted.DriverPerFrame();
}
BENCHMARK(BM_SteadyStateAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

void BM_GameSceneBuildAndReload(benchmark::State& state) {
    engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
    engine::Prefs::CloseWithoutSaving();
    // A returning player: the scene opens on the menu, not the guided first flight.
    engine::Prefs::SetInt(game::Tutorial::StartedKey, 1);
    engine::Engine e;
    content::RegisterScenes(e);
    for (auto _ : state) e.LoadSceneNow(content::GameSceneIndex);
}
BENCHMARK(BM_GameSceneBuildAndReload)->Unit(benchmark::kMillisecond);

struct Empty : engine::Component {
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

constexpr int kObjects = 10000;

// Seconds of game time per second of wall-clock time over a 600-second flight, one thread, every
// frame at the scripted frame time (goal: at least 600). Left alone, the flight's wear and strikes
// can bring the plane down before the end (nobody jumps here; one draw crashed at 562 s), and the
// frames after a crash are not frames of a flight: the stability is held at no less than
// StabilityFloor (the simulator's player jumps below it), so the flight is the natural one until
// then and still in the air at the end.
void BM_HeadlessFlight600s(benchmark::State& state) {
    constexpr double FlightSeconds = 600.0;
    constexpr float StabilityFloor = 0.25f;
    constexpr int FlightSeed = 1;
    const int frames = static_cast<int>(FlightSeconds / app::GameSession::ScriptedFrameTime + 0.5);
    double wall = 0.0;
    bool stillFlying = true;
    int heldUp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The same flight in every run: what it draws does not depend on what ran before.
        engine::Random::InitState(FlightSeed);
        auto e = FlyingGame();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            if (auto* timeline = game::ScenarioManager::Instance; timeline && timeline->Stability < StabilityFloor) {
                timeline->Stability = StabilityFloor;
                ++heldUp;
            }
            e->Frame(app::GameSession::ScriptedFrameTime);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        auto* timeline = game::ScenarioManager::Instance;
        stillFlying = stillFlying && timeline && timeline->FlightActive;
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0.0 ? FlightSeconds * runs / wall : 0.0;
    state.counters["flying_at_end"] = stillFlying ? 1.0 : 0.0;
    // Frames that began with the stability held up, per run.
    state.counters["held_frames"] = static_cast<double>(heldUp) / runs;
}
BENCHMARK(BM_HeadlessFlight600s)->Unit(benchmark::kMillisecond)->Iterations(3);

// The scene's per-frame dispatch of 10,000 components against two yardsticks, taken in turn in
// every iteration so that all three see the same machine: a plain loop of virtual calls over the
// same components, and the same virtual call over 10,000 components laid out in one array.
// Goals: dispatch/plain at most 1.15, dispatch/array at most 1.5.
void BM_DispatchAgainstPlainLoops(benchmark::State& state) {
    engine::Engine e;
    e.RegisterScene(0, "Dispatch", [](engine::Scene& s) {
        for (int i = 0; i < kObjects; ++i) s.CreateObject("o")->AddComponent<Empty>();
    });
    e.LoadSceneNow(0);
    e.Frame(0.016f);
    engine::Scene* scene = e.scene();
    std::vector<engine::Component*> scattered;
    for (Empty* c : scene->FindObjectsOfType<Empty>()) scattered.push_back(c);
    auto packed = std::make_unique<Empty[]>(kObjects);
    std::vector<engine::Component*> contiguous;
    for (int i = 0; i < kObjects; ++i) contiguous.push_back(&packed[static_cast<size_t>(i)]);

    using clock = std::chrono::steady_clock;
    auto loop = [](const std::vector<engine::Component*>& objects) {
        for (engine::Component* o : objects) o->Update();
    };
    // Per-iteration times of dispatch, plain loop and contiguous array; medians, so that a run
    // preempted on a busy machine does not tip the ratios.
    std::array<std::vector<double>, 3> seconds;
    for (auto& v : seconds) v.reserve(1 << 16);
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            int which = (turn + k) % 3;
            auto start = clock::now();
            if (which == 0) scene->RunUpdate();
            else loop(which == 1 ? scattered : contiguous);
            seconds[static_cast<size_t>(which)].push_back(std::chrono::duration<double>(clock::now() - start).count());
        }
        ++turn;
    }
    std::array<double, 3> median{};
    for (size_t i = 0; i < 3; ++i) {
        auto& v = seconds[i];
        if (v.empty()) return;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        median[i] = v[v.size() / 2];
    }
    state.counters["dispatch_ns"] = median[0] / kObjects * 1e9;
    state.counters["plain_ns"] = median[1] / kObjects * 1e9;
    state.counters["array_ns"] = median[2] / kObjects * 1e9;
    state.counters["dispatch/plain"] = median[1] > 0.0 ? median[0] / median[1] : 0.0;
    state.counters["dispatch/array"] = median[2] > 0.0 ? median[0] / median[2] : 0.0;
}
BENCHMARK(BM_DispatchAgainstPlainLoops)->Unit(benchmark::kMicrosecond);

} // namespace
