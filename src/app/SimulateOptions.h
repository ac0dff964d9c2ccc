#pragma once
#include "app/SimulatePolicy.h"
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What `skycrew simulate` was asked for.
struct SimulateOptions {
    std::vector<int> routes;       // the routes flown, in order
    int flights = 100;             // per route
    unsigned seed = 1;
    int jobs = 1;                  // flights played at once, one process each
    std::string outDir;
    int shard = 1, shards = 1;     // --shard K/N: the K-th of N disjoint slices
    std::optional<int> only;       // --only I: flight I of each route alone
    float maxTime = 600.0f;        // seconds of flight before a flight is cut off
    PlayerPolicy policy;             // how the player plays and when it jumps
    Equipment upgrades;          // what the player owns at the start
    std::string upgradesText = "none"; // as flights.csv records it
    std::vector<std::string> mergeDirs; // --merge DIR...: combine shard outputs instead of flying

    // Parses the words after "simulate"; on a bad one returns none with a one-line message.
    // caps: the highest level of each fleet upgrade.
    static std::optional<SimulateOptions> Parse(const std::vector<std::string>& args, int routeCount, std::string& error,
                                                const std::array<int, Equipment::FleetCount>& caps = {INT_MAX, INT_MAX, INT_MAX,
                                                                                                       INT_MAX, INT_MAX, INT_MAX});
    static const char* Usage();
};

} // namespace app
