/*
 * Turns the words after "simulate" into a set of options, or into none and a message at the first
 * word that does not fit. Parse goes through the words once, left to right, with small lambdas
 * that fetch an option's value, move the index past it and check its range. Given twice, an option
 * keeps its last value, except --merge, which gathers folders. Whatever depends on several options
 * waits until the walk is over: the jump settings, the list of routes and the checks on --out and
 * --only.
 */
#include "app/SimulateOptions.h"
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {
bool wholeNumber(const std::string& s, long long lo, long long hi, long long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The range is tested last, so a number out of range is refused but still left in v; callers
    // use v after a true result alone.
    return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

bool realNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // strtod also reads nan, inf and numbers too large for a double, so the result must be finite
    // as well as use up the whole string.
    return end == s.c_str() + s.size() && std::isfinite(v);
}
} // namespace

// The defaults are typed into this text by hand. Those for flights, jobs and time (100, 1 and 600)
// repeat the initialisers in SimulateOptions, so a change to one needs a change to the other.
const char* SimulateOptions::Usage() {
    return "usage: skycrew simulate --out DIR [--route R|all] [--flights N] [--seed S] [--jobs J]\n"
           "                        [--shard K/N] [--only I] [--max-time SECONDS]\n"
           "                        [--policy NAME[:k=v,...]] [--upgrades none|all|Key=Level,...]\n"
           "       skycrew simulate --merge DIR... [--out DIR]\n"
           "  --route R|all       the route flown, or every route (default all)\n"
           "  --flights N         flights per route (default 100)\n"
           "  --seed S            the experiment's seed; flight I of route R always plays the same\n"
           "  --jobs J            flights played at once, one process each (default 1)\n"
           "  --shard K/N         only the K-th of N disjoint slices of the flights\n"
           "  --only I            only flight I of each route (to rerun one flight alone)\n"
           "  --max-time SECONDS  a flight still in the air after this is cut off (default 600)\n"
           "  --policy NAME[:k=v,...]  how the player plays (default crew):\n"
           "                      idle  stands where it boarded while the crew mates work\n"
           "                      crew  works as a crew mate does: hull, fires and ice, nearest first,\n"
           "                            fetching the tool, on its own legs and controls; pulls the lever\n"
           "                      settings: once the parachute is available the player goes to it and jumps\n"
           "                      when stability < jump-below=X (0-1, default 0.25), or earnings reach\n"
           "                      jump-earnings=N (default 0: never), or after jump-after=SECONDS of\n"
           "                      flight (default 0: never); e.g. --policy crew:jump-below=0.4,jump-earnings=800\n"
           "  --jump-below X      the same as the policy setting jump-below=X\n"
           "  --jump-earnings N   the same as the policy setting jump-earnings=N\n"
           "  --upgrades LIST     owned at the start (default none): none, all (every fleet upgrade at its\n"
           "                      cap, 20 where it has none), or Key=Level,... with Key one of FireSystem,\n"
           "                      Wings, Customers, Racks, Parachute, Insurance; also Skill=NAME (Bucket,\n"
           "                      Burger, Push, Grapple, Rocket) and Passive=NAME (Runner, Navigator,\n"
           "                      Grounded, Mechanic); e.g. --upgrades all,Passive=Runner\n"
           "  --merge DIR...      combine the flights.csv of shard folders into one summary\n"
           "  writes DIR/flights.csv, DIR/summary.json and the plots (DIR/*.svg, drawn by gnuplot from\n"
           "  DIR/*.dat and DIR/plots.gp) and prints a table per route\n";
}

std::optional<SimulateOptions> SimulateOptions::Parse(const std::vector<std::string>& args, int routeCount,
                                                      std::string& error, const std::array<int, Equipment::FleetCount>& caps) {
    SimulateOptions o;
    bool allRoutes = true;
    // Kept apart until the walk is over because --policy replaces the whole policy: --jump-below
    // 0.4 --policy crew would otherwise lose the 0.4.
    std::optional<float> jumpBelow;
    std::optional<int> jumpEarnings;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so an option calls it once. The name a is bound to the element,
        // not to the index, and still names the option afterwards. A word starting with two dashes
        // counts as the next option, while -5 is taken as a value and left to the range check.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        // On false the message is already set, either by value or here, so callers just return.
        // Both bounds are allowed values.
        auto count = [&](long long lo, long long hi, long long& v) {
            const std::string* s = value();
            if (!s) return false;
            if (wholeNumber(*s, lo, hi, v)) return true;
            error = a + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + *s + "'";
            return false;
        };
        auto real = [&](double lo, double hi, double& v) {
            const std::string* s = value();
            if (!s) return false;
            if (realNumber(*s, v) && v >= lo && v <= hi) return true;
            // to_string writes six decimals, so the bounds read 0.000000 to 1.000000 in the
            // message.
            error = a + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + *s + "'";
            return false;
        };
        long long n = 0;
        double x = 0;
        if (a == "--route") {
            const std::string* s = value();
            if (!s) return std::nullopt;
            if (*s == "all") {
                allRoutes = true;
            } else if (wholeNumber(*s, 0, routeCount - 1, n)) {
                allRoutes = false;
                // Assigned, not appended: --route 1 --route 2 leaves route 2 alone.
                o.routes = {static_cast<int>(n)};
            } else {
                error = "--route needs all or a route from 0 to " + std::to_string(routeCount - 1) + ", not '" + *s + "'";
                return std::nullopt;
            }
        } else if (a == "--flights") {
            if (!count(1, 10'000'000, n)) return std::nullopt;
            o.flights = static_cast<int>(n);
        } else if (a == "--seed") {
            // The bound is the largest 32-bit unsigned value. It is checked in a long long, before
            // the cast could wrap it.
            if (!count(0, 4294967295LL, n)) return std::nullopt;
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--jobs") {
            if (!count(1, 256, n)) return std::nullopt;
            o.jobs = static_cast<int>(n);
        } else if (a == "--only") {
            // Whether the flight exists is checked after the walk, since --flights may still
            // follow.
            if (!count(0, 10'000'000, n)) return std::nullopt;
            o.only = static_cast<int>(n);
        } else if (a == "--out") {
            const std::string* s = value();
            if (!s) return std::nullopt;
            o.outDir = *s;
        } else if (a == "--shard") {
            const std::string* s = value();
            if (!s) return std::nullopt;
            const auto slash = s->find('/');
            long long k = 0, total = 0;
            // N is read before K because it is K's upper bound. For 3/8, total becomes 8 and k = 3
            // lies within 1 to 8, while 9/8 is refused. The test for a missing slash has to come
            // first: npos + 1 wraps to 0, and the whole string would be read as N.
            if (slash == std::string::npos || !wholeNumber(s->substr(slash + 1), 1, 1'000'000, total) ||
                !wholeNumber(s->substr(0, slash), 1, total, k)) {
                error = "--shard needs K/N with 1 <= K <= N, not '" + *s + "'";
                return std::nullopt;
            }
            o.shard = static_cast<int>(k);
            o.shards = static_cast<int>(total);
        } else if (a == "--max-time") {
            if (!real(1.0, 86400.0, x)) return std::nullopt;
            o.maxTime = static_cast<float>(x);
        } else if (a == "--jump-below") {
            if (!real(0.0, 1.0, x)) return std::nullopt;
            jumpBelow = static_cast<float>(x);
        } else if (a == "--jump-earnings") {
            if (!count(0, 2147483647LL, n)) return std::nullopt;
            jumpEarnings = static_cast<int>(n);
        } else if (a == "--policy") {
            const std::string* s = value();
            if (!s) return std::nullopt;
            auto parsed = PlayerPolicy::Parse(*s, error);
            // The message comes from the policy's own parser.
            if (!parsed) return std::nullopt;
            o.policy = *parsed;
        } else if (a == "--upgrades") {
            const std::string* s = value();
            if (!s) return std::nullopt;
            // The caps go along because the levels are read against them, and Canonical gets the
            // same ones below.
            auto parsed = Equipment::Parse(*s, caps, error);
            if (!parsed) return std::nullopt;
            // Takes each following word up to the next one that starts with two dashes, so --merge
            // a b --out c merges a and b.
            o.upgrades = *parsed;
        } else if (a == "--merge") {
            while (i + 1 < args.size() && !args[i + 1].starts_with("--")) o.mergeDirs.push_back(args[++i]);
            if (o.mergeDirs.empty()) {
                error = "--merge needs one or more folders";
                return std::nullopt;
            }
        } else {
            // Stray words without dashes end up here too, such as a second value after --seed.
            error = "simulate: unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // The old options name two of the policy's settings, whichever order they come in.
    if (jumpBelow) o.policy.jumpBelow = *jumpBelow;
    if (jumpEarnings) o.policy.jumpEarnings = *jumpEarnings;
    // Derived after the walk, so the recorded text comes from Canonical whether or not --upgrades
    // was given.
    o.upgradesText = o.upgrades.Canonical(caps);
    if (allRoutes) {
        // Drops a route left by an earlier --route 3 when --route all follows. With a routeCount
        // of 3 the list becomes 0, 1, 2.
        o.routes.clear();
        for (int r = 0; r < routeCount; ++r) o.routes.push_back(r);
    }
    // Merging can do without --out, flying cannot.
    if (o.mergeDirs.empty() && o.outDir.empty()) {
        error = "simulate needs --out DIR";
        return std::nullopt;
    }
    // Flights count from 0, so with the default of 100 the last one is --only 99, and 100 is
    // refused.
    if (o.only && *o.only >= o.flights) {
        error = "--only " + std::to_string(*o.only) + " is not below --flights " + std::to_string(o.flights);
        return std::nullopt;
    }
    return o;
}

} // namespace app
