// The balance simulator's speed: one whole flight of the final route, cabin full (the crowd
// setting at its default), the player on the crew policy and three crew mates at work, played in
// this process on one core exactly as a simulator worker plays it (boarding through the menu,
// the lever, the flight, the jump or the crash and its settlement). The counter is simulated
// flight seconds per wall-clock second; a 1000-flight experiment's wall time follows from it.
#include "app/GameSession.h"
#include "app/SimulateOptions.h"
#include "app/Simulator.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/flight/FlightRules.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace {

void BM_SimulatedFlight(benchmark::State& state) {
    engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
    std::string error;
    if (!game::FlightRules::Load(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app::SimulateOptions o;
    o.maxTime = static_cast<float>(state.range(0));
    o.policy.jumpBelow = 0.0f; // fly to the cap or the crash: no early jump
    const std::filesystem::path prefs =
        std::filesystem::temp_directory_path() / ("skycrew-bench-simulate-" + std::to_string(getpid()));
    double simulated = 0.0, wall = 0.0, cpu = 0.0;
    int index = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        const app::FlightRow row = app::Simulator::FlyOne(o, 5, index++, prefs);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        simulated += row.flightTime;
        benchmark::DoNotOptimize(row.earnings);
    }
    std::filesystem::remove_all(prefs);
    state.counters["sim_s_per_wall_s"] = wall > 0.0 ? simulated / wall : 0.0;
    // The same per second of this process's processor time: what the flight costs when the
    // machine is shared and the wall clock also counts waiting for a core.
    state.counters["sim_s_per_cpu_s"] = cpu > 0.0 ? simulated / cpu : 0.0;
    state.counters["flight_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}

} // namespace

// The simulator's default cap of 600 s: one whole flight (a crash may end it sooner).
BENCHMARK(BM_SimulatedFlight)->Arg(600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
