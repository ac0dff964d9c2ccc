/*
 * Picks each route's lowest- and highest-profit flight from a batch's rows and flies them again in
 * forked worker processes, each saving a replay file. Record drives it: Pick returns the tails as
 * worst, best pairs, and the later steps rely on that pairing to spot a flight that is both.
 * Workers report back only through their exit codes, so the parent learns that a replay failed
 * from the code and the reason from standard error.
 */
#include "app/SimulateTails.h"
#include "app/ReplayRecorder.h"
#include "app/Simulator.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace app {

namespace {
namespace fs = std::filesystem;

// Flies one tail in this (worker) process and writes its replay; the exit code says how it went.
int flyAndRecord(const SimulateOptions& o, const SimulateTails::Tail& t, const fs::path& file) {
    const std::string origin = "simulate: route " + std::to_string(t.route) + ", flight " + std::to_string(t.index) +
                               " (seed " + std::to_string(t.seed) + "), the " + t.which + " profit of its batch";
    // The version check's answer would come at no fixed frame: a recorded flight goes without it.
    ::setenv("SKYCREW_VERSION_URL", "", 1);
    ReplayRecorder recorder(file, origin, t.seed, false);
    // FlyOne empties this folder before the flight and removes it afterwards, so flights in the
    // air together need separate ones; route and index in the name give that.
    const fs::path prefs = o.outDir / fs::path(".prefs-replay-" + std::to_string(t.route) + "-" + std::to_string(t.index));
    const FlightRow row = Simulator::FlyOne(o, t.route, t.index, prefs);
    // A differing profit is only reported: the replay is still saved and the exit code stays 0.
    if (row.profit != t.profit)
        std::cerr << "skycrew: flight " << t.index << " of route " << t.route << " made " << row.profit
                  << " alone but " << t.profit << " in the batch\n";
    std::string error;
    if (!recorder.Save(error)) {
        std::cerr << "skycrew: " << error << '\n';
        return 5;
    }
    return 0;
}
} // namespace

// One pass keeps pointers into rows, and a tie goes to the lower index. Profits 50, -20, 50, -20
// at indexes 0 to 3 give worst 1 and best 0.
std::vector<SimulateTails::Tail> SimulateTails::Pick(const std::vector<FlightRow>& rows) {
    // The map iterates by route number, so the order in which routes were met is kept apart.
    std::vector<int> order;
    std::map<int, std::pair<const FlightRow*, const FlightRow*>> ends; // route: worst, best
    for (const FlightRow& r : rows) {
        auto [it, fresh] = ends.try_emplace(r.route, &r, &r);
        if (fresh) {
            order.push_back(r.route);
            continue;
        }
        auto better = [](const FlightRow& a, const FlightRow& b) { return a.profit > b.profit || (a.profit == b.profit && a.index < b.index); };
        auto worse = [](const FlightRow& a, const FlightRow& b) { return a.profit < b.profit || (a.profit == b.profit && a.index < b.index); };
        if (worse(r, *it->second.first)) it->second.first = &r;
        if (better(r, *it->second.second)) it->second.second = &r;
    }
    std::vector<Tail> tails;
    for (int route : order) {
        const auto& [worst, best] = ends[route];
        // Worst goes in at an even position and best right after it; Record's pairing depends on
        // this.
        tails.push_back({route, worst->index, worst->seed, worst->profit, "worst"});
        tails.push_back({route, best->index, best->seed, best->profit, "best"});
    }
    return tails;
}

fs::path SimulateTails::FileFor(const fs::path& outDir, const Tail& t) {
    return outDir / "replays" / ("route-" + std::to_string(t.route) + "-" + t.which + ".replay");
}

int SimulateTails::Record(const SimulateOptions& o, const std::vector<FlightRow>& rows, std::ostream& out) {
    const std::vector<Tail> tails = Pick(rows);
    if (tails.empty()) return 0;
    const fs::path dir = fs::path(o.outDir) / "replays";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::cerr << "skycrew: " << dir.string() << ": could not be made (" << ec.message() << ")\n";
        return 1;
    }
    // A route's worst and best are one flight when it flew once: flown once, kept under both names.
    struct Job {
        std::size_t tail;
        pid_t pid = -1;
    };
    // Positions in tails that need a flight. Equal profits throughout a route also make its worst
    // and best the same flight. With indexes 4, 9 for one route and 0, 0 for the next, positions
    // 0, 1 and 2 are flown and 3 is copied later. Even positions skip the comparison because the
    // tail before them belongs to another route.
    std::vector<std::size_t> flights;
    for (std::size_t i = 0; i < tails.size(); ++i)
        if (i % 2 == 0 || tails[i].index != tails[i - 1].index) flights.push_back(i);
    std::vector<Job> running;
    bool failed = false;
    std::size_t next = 0;
    while (next < flights.size() || !running.empty()) {
        // At least one worker is allowed, or a job count of 0 would start nothing. After a failure
        // no more start, but those running are still waited for.
        while (!failed && next < flights.size() && static_cast<int>(running.size()) < std::max(1, o.jobs)) {
            const std::size_t i = flights[next++];
            // Text still buffered at the fork would be copied into the child and could be printed
            // twice.
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid < 0) {
                std::cerr << "skycrew: could not start a worker: " << std::strerror(errno) << '\n';
                failed = true;
                break;
            }
            if (pid == 0) {
                int rc = 3;
                try {
                    rc = flyAndRecord(o, tails[i], FileFor(o.outDir, tails[i]));
                } catch (const std::exception& e) {
                    std::cerr << "skycrew: the replay of flight " << tails[i].index << " of route " << tails[i].route
                              << " failed: " << e.what() << '\n';
                }
                std::cerr.flush();
                // The child must end here, without returning to the parent's loop or running the
                // exit handlers it inherited.
                _exit(rc);
            }
            running.push_back({i, pid});
        }
        if (running.empty()) break;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            std::cerr << "skycrew: lost the worker processes: " << std::strerror(errno) << '\n';
            return 1;
        }
        auto it = std::find_if(running.begin(), running.end(), [&](const Job& j) { return j.pid == pid; });
        // A child that this loop did not start is ignored.
        if (it == running.end()) continue;
        const Tail& t = tails[it->tail];
        running.erase(it);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::cerr << "skycrew: the replay of flight " << t.index << " of route " << t.route << " was not written\n";
            failed = true;
        }
    }
    if (failed) return 1;
    // Copying waits until every worker has succeeded, so the source replay is complete; a file
    // left by an earlier run is replaced.
    for (std::size_t i = 1; i < tails.size(); i += 2) {
        if (tails[i].index != tails[i - 1].index) continue;
        fs::copy_file(FileFor(o.outDir, tails[i - 1]), FileFor(o.outDir, tails[i]), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::cerr << "skycrew: " << FileFor(o.outDir, tails[i]).string() << ": could not be written (" << ec.message() << ")\n";
            return 1;
        }
    }
    out << "replays: the worst and best flight of each route are in " << dir.string()
        << "/ (route-R-worst.replay, route-R-best.replay); watch one with: skycrew --replay "
        << FileFor(o.outDir, tails.front()).string() << " --window\n";
    return 0;
}

} // namespace app
