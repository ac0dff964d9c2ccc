#pragma once
#include "app/SimulateOptions.h"
#include "app/SimulateSummary.h"
#include <filesystem>
#include <ostream>

namespace app {

// The balance simulator: real flights played headless as fast as the machine allows, each in a
// process of its own (the engine keeps its state in globals), summarised per route.
class Simulator {
public:
    // The seed flight `index` of `route` starts from: the same in any batch, shard or alone.
    static unsigned FlightSeed(unsigned experimentSeed, int route, int index);
    // Plays one flight in this process with a fresh preferences folder.
    static FlightRow FlyOne(const SimulateOptions& options, int route, int index, const std::filesystem::path& prefsDir);
    // `skycrew simulate ...`: 0 when every flight was played and the outputs written.
    static int Run(const SimulateOptions& options, std::ostream& out);
    // `skycrew simulate --merge DIR...`.
    static int Merge(const SimulateOptions& options, std::ostream& out);
};

} // namespace app
