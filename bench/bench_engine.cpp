// The engine's own costs: a frame of the game scene in flight, building and reloading the scene,
// heap allocations in a steady-state frame, and the per-frame dispatch against a plain loop.
#include "app/GameSession.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "CountingAllocator.h"
#include <benchmark/benchmark.h>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>


namespace {

// The game scene with a paid route 0, the player and three crew mates, and the clock running.
std::unique_ptr<engine::Engine> FlyingGame() {
    engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
    engine::Prefs::CloseWithoutSaving();
    auto e = std::make_unique<engine::Engine>();
    content::RegisterScenes(*e);
    e->LoadSceneNow(content::GameSceneIndex);
    for (int i = 0; i < 5; ++i) e->Frame(app::GameSession::ScriptedFrameTime);
    if (auto* ledger = game::FlightEconomy::Instance) ledger->BeginRoute(0, true);
    if (auto* gm = game::GameManager::Instance) gm->RPC_Gamestart();
    for (int i = 0; i < 5; ++i) e->Frame(app::GameSession::ScriptedFrameTime);
    if (auto* timeline = game::ScenarioManager::Instance) timeline->StartFlight();
    for (int i = 0; i < 120; ++i) e->Frame(app::GameSession::ScriptedFrameTime);
    return e;
}

void BM_GameFrameInFlight(benchmark::State& state) {
    auto e = FlyingGame();
    for (auto _ : state) e->Frame(app::GameSession::ScriptedFrameTime);
}
BENCHMARK(BM_GameFrameInFlight)->Unit(benchmark::kMicrosecond);

void BM_SteadyStateAllocationsPerFrame(benchmark::State& state) {
    auto e = FlyingGame();
    long total = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        long before = bench::allocations.load();
        e->Frame(app::GameSession::ScriptedFrameTime);
        total += bench::allocations.load() - before;
        ++frames;
    }
    // Goal: 0.
    state.counters["allocs/frame"] = frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_SteadyStateAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

void BM_GameSceneBuildAndReload(benchmark::State& state) {
    engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
    engine::Prefs::CloseWithoutSaving();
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

void BM_Dispatch10kComponents(benchmark::State& state) {
    engine::Engine e;
    e.RegisterScene(0, "Dispatch", [](engine::Scene& s) {
        for (int i = 0; i < kObjects; ++i) s.CreateObject("o")->AddComponent<Empty>();
    });
    e.LoadSceneNow(0);
    e.Frame(0.016f);
    engine::Scene* scene = e.scene();
    for (auto _ : state) scene->RunUpdate();
}
BENCHMARK(BM_Dispatch10kComponents)->Unit(benchmark::kMicrosecond);

// The yardstick for the dispatch above (goal: within 1.5 times of it): a plain loop of virtual
// calls over the same 10,000 components.
void BM_PlainVirtualLoop10k(benchmark::State& state) {
    engine::Engine e;
    e.RegisterScene(0, "Dispatch", [](engine::Scene& s) {
        for (int i = 0; i < kObjects; ++i) s.CreateObject("o")->AddComponent<Empty>();
    });
    e.LoadSceneNow(0);
    std::vector<engine::Component*> objects;
    for (Empty* c : e.scene()->FindObjectsOfType<Empty>()) objects.push_back(c);
    for (auto _ : state)
        for (engine::Component* o : objects) o->Update();
}
BENCHMARK(BM_PlainVirtualLoop10k)->Unit(benchmark::kMicrosecond);

} // namespace
