// What recording costs: a game frame in flight with and without a recording running (time and
// heap allocations per frame), the recorder's own work per frame, and writing and reading the
// replay of a 10-minute flight.
#include "FlyingGame.h"
#include "CountingAllocator.h"
#include "app/ReplayFile.h"
#include "app/ReplayRecorder.h"
#include "engine/Input.h"
#include "game/flow/GameVersion.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

using bench::FlyingGame;

std::filesystem::path Scratch() {
    return std::filesystem::temp_directory_path() / ("skycrew-bench-replay-" + std::to_string(::getpid()));
}

void FramesInFlight(benchmark::State& state, bool recording) {
    auto e = FlyingGame();
    std::optional<app::ReplayRecorder> recorder;
    if (recording) {
        recorder.emplace(Scratch() / "run.replay", "bench", std::nullopt, false);
        recorder->SessionBooting(Scratch());
    }
    // The first frames grow the recording's buffer; the steady state is what is measured.
    for (int i = 0; i < 600; ++i) e->Frame(app::GameSession::ScriptedFrameTime);
    long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const long before = bench::allocations.load();
        e->Frame(app::GameSession::ScriptedFrameTime);
        allocations += bench::allocations.load() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
}

void BM_GameFrameInFlight(benchmark::State& state) { FramesInFlight(state, false); }
BENCHMARK(BM_GameFrameInFlight)->Unit(benchmark::kMicrosecond);

void BM_GameFrameInFlightRecorded(benchmark::State& state) { FramesInFlight(state, true); }
BENCHMARK(BM_GameFrameInFlightRecorded)->Unit(benchmark::kMicrosecond);

// The recorder alone: what it adds to each frame as the input latches.
void BM_RecorderPerFrame(benchmark::State& state) {
    app::ReplayRecorder recorder(Scratch() / "run.replay", "bench", std::nullopt, false);
    recorder.SessionBooting(Scratch());
    for (auto _ : state) engine::Input::BeginFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecorderPerFrame)->Unit(benchmark::kNanosecond);

// Ten minutes at 60 frames a second, the player's input changing every few frames.
app::ReplayFile TenMinutes() {
    app::ReplayFile f;
    f.gameVersion = game::GameVersion;
    f.endState = "{}";
    engine::Input::Snapshot input;
    for (int i = 0; i < 36000; ++i) {
        input.axes[0][1] = (i / 8) % 2 ? 1.0f : 0.0f;
        input.axes[3][2] = (i % 5 == 0) ? 3.0f : 0.0f;
        f.AddFrame(1.0f / 60.0f, static_cast<uint32_t>(i) * 2654435761u, input, f.screen);
    }
    return f;
}

void BM_EncodeTenMinuteFlight(benchmark::State& state) {
    const app::ReplayFile f = TenMinutes();
    size_t bytes = 0;
    for (auto _ : state) bytes = f.Encode().size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeTenMinuteFlight)->Unit(benchmark::kMillisecond);

void BM_DecodeTenMinuteFlight(benchmark::State& state) {
    const std::string bytes = TenMinutes().Encode();
    app::ReplayFile out;
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(app::ReplayFile::Decode(bytes, out, error));
}
BENCHMARK(BM_DecodeTenMinuteFlight)->Unit(benchmark::kMillisecond);

} // namespace
