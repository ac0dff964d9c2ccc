// The full cabin in flight: forty passengers seated, a few of them asking with their bubbles up,
// one laughing, one eating, one distressed, and the four by a broken hull panel panicking in the
// aisle. A steady frame should allocate nothing; the passengers' share of the frame is measured
// beside the frame as a whole.
#include "FlyingGame.h"
#include "FrameAllocations.h"
#include "game/flight/ScenarioManager.h"
#include "game/passengers/Passenger.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

std::unique_ptr<engine::Engine> FullCabin(std::vector<game::Passenger*>& seated) {
    auto e = bench::FlyingGame();
    seated = e->scene()->FindObjectsOfType<game::Passenger>();
    if (seated.size() >= 40) {
        for (int i : {9, 14, 21, 26, 33}) seated[static_cast<size_t>(i)]->RequestNeed(game::PassengerNeed::Food);
        // Reactions and meals long enough to last through the measurement.
        seated[18]->reactionDuration = 1e6f;
        seated[18]->StartPrank("礼花筒");
        seated[30]->eatingDuration = 1e6f;
        seated[30]->CompleteFeeding();
        seated[31]->RPC_HullBreach();
        seated[31]->CalmDown();
        if (auto* timeline = game::ScenarioManager::Instance) timeline->BreakHull(0);
    }
    for (int i = 0; i < 240; ++i) e->Frame(app::GameSession::ScriptedFrameTime);
    return e;
}

// Heap allocations per steady frame of the full cabin (goal: 0).
void BM_FullCabinAllocationsPerFrame(benchmark::State& state) {
    std::vector<game::Passenger*> seated;
    auto e = FullCabin(seated);
    bench::FrameAllocations counted;
    for (auto _ : state) counted.Frame(*e);
    counted.Report(state);
    state.counters["passengers"] = static_cast<double>(seated.size());
    int panicking = 0;
    for (game::Passenger* p : seated) panicking += p->IsPanicked ? 1 : 0;
    state.counters["panicking"] = panicking;
}
BENCHMARK(BM_FullCabinAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

// The passengers' own per-frame and late-frame work, beside the whole frame of the same cabin.
void BM_FullCabinPassengersAgainstFrame(benchmark::State& state) {
    std::vector<game::Passenger*> seated;
    auto e = FullCabin(seated);
    using clock = std::chrono::steady_clock;
    double frame = 0.0, passengers = 0.0;
    for (auto _ : state) {
        auto start = clock::now();
        e->Frame(app::GameSession::ScriptedFrameTime);
        auto mid = clock::now();
        for (game::Passenger* p : seated) {
            p->Update();
            p->LateUpdate();
        }
        frame += std::chrono::duration<double>(mid - start).count();
        passengers += std::chrono::duration<double>(clock::now() - mid).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frame / n * 1e6;
    state.counters["passengers_us"] = passengers / n * 1e6;
}
BENCHMARK(BM_FullCabinPassengersAgainstFrame)->Unit(benchmark::kMicrosecond);

} // namespace
