#pragma once
#include "app/SimulateOptions.h"
#include "app/SimulateSummary.h"
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// The flights at the tails of a simulated batch, kept to be watched: for each route the flight
// with the lowest profit and the one with the highest are flown again alone from their seeds with
// recording on, into OUT/replays/route-R-worst.replay and route-R-best.replay.
class SimulateTails {
public:
    struct Tail {
        int route = 0;
        int index = 0;
        unsigned seed = 0;
        int profit = 0;
        std::string which; // "worst" or "best"
    };
    // Per route in the order met: the lowest profit, then the highest (the lower index on ties).
    static std::vector<Tail> Pick(const std::vector<FlightRow>& rows);
    static std::filesystem::path FileFor(const std::filesystem::path& outDir, const Tail& tail);
    // Flies and records the tails (options.jobs at once), then prints where they are and how to
    // watch them. 0 when every replay was written.
    static int Record(const SimulateOptions& options, const std::vector<FlightRow>& rows, std::ostream& out);
};

} // namespace app
