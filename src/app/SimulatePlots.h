#pragma once
#include "app/SimulateSummary.h"
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// The simulator's pictures: the profit of every flight per route (profit.svg) and the share of
// each route's flights that have crashed by a given flight time (crash_share.svg). The data
// (profit.dat, crash_share.dat) and the gnuplot script (plots.gp) are written into the folder and
// gnuplot is run on them; without gnuplot that is said once and the data and script stay.
class SimulatePlots {
public:
    // False (with a message) only when a file could not be written.
    static bool Write(const std::filesystem::path& dir, const std::vector<FlightRow>& rows, std::ostream& err,
                      std::string& error);
    // The gnuplot program run, "gnuplot" on the PATH unless SKYCREW_GNUPLOT names another.
    static std::string Program();
    // The script for data in dir (absolute paths, so gnuplot may run from anywhere); routes is
    // one more than the highest route, flown the routes with flights in order, counts their
    // numbers of flights, maxShare the highest crash share of a route.
    static std::string Script(const std::filesystem::path& dir, int routes, const std::vector<int>& flown,
                              const std::vector<size_t>& counts, double maxShare);
};

} // namespace app
