#pragma once
// The game's heap allocations frame by frame in a benchmark's loop (see CountingAllocator.h for
// what counts as the game's). Include it, instead of CountingAllocator.h, in exactly one file of a
// program.
#include "CountingAllocator.h"
#include "app/GameSession.h"
#include "engine/Engine.h"
#include <benchmark/benchmark.h>
#include <cstdint>

namespace bench {

class FrameAllocations {
public:
    // Plays one frame at the scripted frame time and adds what it allocated; returns the game's
    // allocations of the frame.
    long Frame(engine::Engine& e) {
        const long made = Measure(e);
        Add(made);
        return made;
    }
    // Plays one frame and returns the game's allocations in it without adding them (for loops
    // that sort frames into kinds first).
    long Measure(engine::Engine& e) {
        const long before = allocations.load(), driverBefore = driverAllocations.load();
        e.Frame(app::GameSession::ScriptedFrameTime);
        driverMade += driverAllocations.load() - driverBefore;
        return allocations.load() - before;
    }
    void Add(long made) {
        total += made;
        ++frames;
        allocating += made > 0 ? 1 : 0;
    }

    int64_t Frames() const { return frames; }
    double PerFrame() const { return frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0; }
    // Of the frames, those that allocated at all (a periodic save shows as a few).
    int64_t FramesAllocating() const { return allocating; }
    double DriverPerFrame() const {
        return frames ? static_cast<double>(driverMade) / static_cast<double>(frames) : 0.0;
    }
    // Sets the counter `name` (allocs/frame unless told) to the game's allocations per frame.
    void Report(benchmark::State& state, const char* name = "allocs/frame") const { state.counters[name] = PerFrame(); }

private:
    long total = 0, driverMade = 0;
    int64_t frames = 0, allocating = 0;
};

} // namespace bench
