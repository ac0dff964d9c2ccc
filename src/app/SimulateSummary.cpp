/*
 * Turns flights into CSV lines and back, and condenses them into per-route figures as JSON and as
 * a printed table. CsvHeader, ToCsv and FromCsv share one column order and must change together.
 * Files go through ReadCsv and ReadCsvText, which append to one list, so several can be merged;
 * Order then sorts that list and refuses duplicates. Summarise groups the rows by route, and Table
 * prints the JSON that Summarise builds.
 */
#include "app/SimulateSummary.h"
#include "app/SimulatePolicy.h"
#include <climits>
#include <istream>
#include <set>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace app {

namespace {
// There is no quoting, so a field must not contain a comma; the canonical policy and upgrade texts
// use semicolons for that reason.
std::vector<std::string> splitCommas(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) out.push_back(field);
    // getline gives no field after a final comma, so it is added here: "a,b," counts as three
    // fields, and a line cut short there is reported by the empty field, not by a wrong count.
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

// The whole field must be the number: "12x", " 12", an empty field and a value too large for T all
// fail.
template <typename T> bool parseNumber(const std::string& s, T& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseDouble(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(v);
}

// Takes a copy, so sorting leaves the caller's list alone. Percentile and the front and back
// values depend on that sort. No values give a JSON null.
nlohmann::json spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return nullptr;
    return {{"P5", SimulateSummary::Percentile(values, 5)},
            {"P50", SimulateSummary::Percentile(values, 50)},
            {"P95", SimulateSummary::Percentile(values, 95)},
            {"min", values.front()},
            {"max", values.back()}};
}
} // namespace

// The position is the kind's index in both tasks and events, and also sets the column order.
// Events have no hull entry, so hull must stay last. Renaming a kind changes the header, and files
// written before are then refused.
const std::array<const char*, 10> SimulateSummary::KindNames{"fire",      "ice",    "volcano",    "storm",     "birds",
                                                             "buildings", "canyon", "helicopter", "passenger", "hull"};

// Adds in long long and clamps, so that very large counts end at INT_MAX instead of overflowing.
int FlightRow::EventCount() const {
    long long n = 0;
    for (int e : events) n += e;
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// Built once, on the first call. It is also the yardstick for reading: FromCsv takes the field
// count and the names in its messages from here.
const std::string& SimulateSummary::CsvHeader() {
    static const std::string header = [] {
        std::string h = "seed,route,index,upgrades,policy,outcome,flight_time,distance,earnings,profit,stability";
        for (const char* k : KindNames) h += std::string(",tasks_") + k;
        h += ",events";
        for (size_t i = 0; i < FlightRow{}.events.size(); ++i) h += std::string(",events_") + KindNames[i];
        h += ",scenarios";
        return h;
    }();
    return header;
}

namespace {
// A number in fixed notation with the given decimals, however large.
std::string fixed(double v, int decimals) {
    // The first call only measures. For 12.5 with 3 decimals it returns 6, so 7 characters are
    // reserved, "12.500" and its terminator are written, and the terminator is then removed.
    const int n = std::snprintf(nullptr, 0, "%.*f", decimals, v);
    std::string out(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.*f", decimals, v);
    out.pop_back();
    return out;
}
} // namespace

// Time, distance and stability are rounded to 3, 1 and 4 decimals, so a row read back can differ
// slightly from the one written.
std::string SimulateSummary::ToCsv(const FlightRow& r) {
    std::string out = std::to_string(r.seed) + "," + std::to_string(r.route) + "," + std::to_string(r.index) + ",";
    out += r.upgrades + "," + r.policy + "," + r.outcome + ",";
    out += fixed(r.flightTime, 3) + "," + fixed(r.distance, 1) + "," + std::to_string(r.earnings) + "," +
           std::to_string(r.profit) + "," + fixed(r.stability, 4);
    for (int t : r.tasks) out += "," + std::to_string(t);
    out += "," + std::to_string(r.EventCount());
    for (int e : r.events) out += "," + std::to_string(e);
    out += "," + std::to_string(r.scenarios);
    return out;
}

// Walks the fields in header order, with i as the cursor that the helpers share. On failure r may
// be partly filled, so callers must discard it.
bool SimulateSummary::FromCsv(const std::string& text, FlightRow& r, std::string& error) {
    std::string line = text;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto f = splitCommas(line);
    const std::vector<std::string> names = splitCommas(CsvHeader());
    // Checked before any field is touched, so f[i] and names[i] stay in range below.
    if (f.size() != names.size()) {
        error = "expected " + std::to_string(names.size()) + " fields, found " + std::to_string(f.size());
        return false;
    }
    size_t i = 0;
    auto bad = [&]() {
        error = "field " + names[i] + " is not valid: '" + f[i] + "'";
        return false;
    };
    auto count = [&](int& v) { return parseNumber(f[i], v) && v >= 0; };
    if (!parseNumber(f[i], r.seed)) return bad();
    ++i;
    if (!count(r.route)) return bad();
    ++i;
    if (!count(r.index)) return bad();
    ++i;
    {
        std::string why;
        // The caps of the run that wrote the file are not known here, so the levels are limited
        // only by int. Parse serves as a check of form, and the text itself is what gets stored.
        constexpr int big = INT_MAX;
        if (!Equipment::Parse(f[i], {big, big, big, big, big, big}, why)) return bad();
        r.upgrades = f[i];
    }
    ++i;
    {
        std::string why;
        if (!PlayerPolicy::Parse(f[i], why)) return bad();
        r.policy = f[i];
    }
    ++i;
    // Just the three outcomes that Summarise counts, so escapes, crashes and timeouts of rows read
    // here add up to the number of flights.
    if (f[i] != "escape" && f[i] != "crash" && f[i] != "timeout") return bad();
    r.outcome = f[i++];
    if (!parseDouble(f[i], r.flightTime) || r.flightTime < 0) return bad();
    ++i;
    if (!parseDouble(f[i], r.distance) || r.distance < 0) return bad();
    ++i;
    // Earnings and profit may be negative, so they use parseNumber directly instead of count.
    if (!parseNumber(f[i], r.earnings)) return bad();
    ++i;
    if (!parseNumber(f[i], r.profit)) return bad();
    ++i;
    if (!parseDouble(f[i], r.stability)) return bad();
    ++i;
    for (int& t : r.tasks) {
        if (!count(t)) return bad();
        ++i;
    }
    int total = 0;
    if (!count(total)) return bad();
    // Remembers the column of the total for the message below, since i moves on.
    const size_t totalField = i++;
    for (int& e : r.events) {
        if (!count(e)) return bad();
        ++i;
    }
    if (!count(r.scenarios)) return bad();
    // Each count may be as large as INT_MAX, so the sum needs the wider type. The total column
    // repeats what the kinds add up to, and a mismatch shows that the line was altered or damaged.
    long long byKind = 0;
    for (int e : r.events) byKind += e;
    if (total != byKind) {
        error = "field " + names[totalField] + " is " + std::to_string(total) + " but the events by kind add up to " +
                std::to_string(byKind);
        return false;
    }
    return true;
}

// Adds to rows without clearing them, which is what lets several files be merged. After an error
// the rows read before the bad line are still in the list.
bool SimulateSummary::ReadCsvText(std::istream& in, const std::string& name, std::vector<FlightRow>& rows,
                                  std::string& error) {
    std::string line;
    if (!std::getline(in, line)) {
        error = name + ": is empty (no flights header)";
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != CsvHeader()) {
        if (line == OldCsvHeader)
            error = name + ": was written by an older simulator (no upgrades, policy, tasks or events columns); "
                           "fly those flights again to merge them";
        else
            error = name + ": the first line is not the flights header; expected\n  " + CsvHeader();
        return false;
    }
    for (int n = 2; std::getline(in, line); ++n) {
        if (line.empty() || line == "\r") continue;
        FlightRow row;
        if (std::string why; !FromCsv(line, row, why)) {
            error = name + ":" + std::to_string(n) + ": " + why;
            return false;
        }
        rows.push_back(row);
    }
    return true;
}

bool SimulateSummary::ReadCsv(const std::string& path, std::vector<FlightRow>& rows, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": could not be opened";
        return false;
    }
    return ReadCsvText(in, path, rows, error);
}

// Picks the nearest rank, so the result is a value that occurred and not a blend of two. With 10
// values P5 has rank 0.5, raised to 1, the smallest; P50 has rank 5, the fifth; P95 has rank 9.5,
// raised to 10, the largest. The list must be sorted in ascending order.
double SimulateSummary::Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
    // The clamp keeps the rank within the list, for instance when p is 0 and the rank would be 0.
    const auto i = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(sorted.size()))) - 1;
    return sorted[i];
}

// Sorting brings equal route and index pairs together, so comparing neighbours finds every
// duplicate. The rows stay sorted even when false is returned.
bool SimulateSummary::Order(std::vector<FlightRow>& rows, std::string& error) {
    std::sort(rows.begin(), rows.end(),
              [](const FlightRow& a, const FlightRow& b) { return std::tie(a.route, a.index) < std::tie(b.route, b.index); });
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].route == rows[i - 1].route && rows[i].index == rows[i - 1].index) {
            error = "flight " + std::to_string(rows[i].index) + " of route " + std::to_string(rows[i].route) +
                    " appears twice (were the same shards given twice?)";
            return false;
        }
    return true;
}

nlohmann::json SimulateSummary::Summarise(const std::vector<FlightRow>& rows) {
    // Holds pointers into rows, which therefore must not change until the summary is done.
    std::map<int, std::vector<const FlightRow*>> byRoute;
    for (const FlightRow& r : rows) byRoute[r.route].push_back(&r);
    nlohmann::json routes = nlohmann::json::object();
    for (const auto& [route, flights] : byRoute) {
        std::vector<double> profit, earnings, time;
        int crashes = 0, escapes = 0, timeouts = 0;
        std::array<double, 10> tasks{};
        std::array<double, 9> events{};
        double scenarios = 0;
        std::set<std::string> policies, upgrades;
        for (const FlightRow* r : flights) {
            for (size_t k = 0; k < tasks.size(); ++k) tasks[k] += r->tasks[k];
            for (size_t k = 0; k < events.size(); ++k) events[k] += r->events[k];
            scenarios += r->scenarios;
            policies.insert(r->policy);
            upgrades.insert(r->upgrades);
            profit.push_back(r->profit);
            earnings.push_back(r->earnings);
            time.push_back(r->flightTime);
            crashes += r->outcome == "crash";
            escapes += r->outcome == "escape";
            timeouts += r->outcome == "timeout";
        }
        // Not zero: a route enters the map only together with its first flight.
        const double n = static_cast<double>(flights.size());
        nlohmann::json taskMeans = nlohmann::json::object(), eventMeans = nlohmann::json::object();
        for (size_t k = 0; k < tasks.size(); ++k) taskMeans[KindNames[k]] = tasks[k] / n;
        for (size_t k = 0; k < events.size(); ++k) eventMeans[KindNames[k]] = events[k] / n;
        // The sets become lists without repeats, so more than one policy or upgrades entry shows
        // that a route mixes different runs.
        routes[std::to_string(route)] = {{"flights", flights.size()}, {"escapes", escapes},
                                         {"crashes", crashes},        {"timeouts", timeouts},
                                         {"crashShare", crashes / n}, {"profit", spread(profit)},
                                         {"earnings", spread(earnings)}, {"flightTime", spread(time)},
                                         {"policies", policies},      {"upgrades", upgrades},
                                         {"meanTasks", taskMeans},    {"meanEvents", eventMeans},
                                         {"meanScenarios", scenarios / n}};
    }
    return {{"flights", rows.size()}, {"routes", routes}};
}

// Expects the shape that Summarise returns. The policy and upgrade texts are joined as strings
// because they can outgrow buf, where snprintf would cut them off.
std::string SimulateSummary::Table(const nlohmann::json& summary) {
    std::string out;
    char buf[256];
    for (const auto& [route, s] : summary["routes"].items()) {
        std::snprintf(buf, sizeof buf, "route %s: %d flights, %d escapes, %d crashes, %d timeouts, crash share %.1f %%\n",
                      route.c_str(), s["flights"].get<int>(), s["escapes"].get<int>(), s["crashes"].get<int>(),
                      s["timeouts"].get<int>(), s["crashShare"].get<double>() * 100.0);
        out += buf;
        auto joined = [](const nlohmann::json& list) {
            std::string t;
            for (const auto& v : list) t += (t.empty() ? "" : " | ") + v.get<std::string>();
            return t;
        };
        out += "  policy " + joined(s["policies"]) + ", upgrades " + joined(s["upgrades"]) + "\n";
        std::snprintf(buf, sizeof buf, "  %-13s %10s %10s %10s %10s %10s\n", "", "P5", "P50", "P95", "min", "max");
        out += buf;
        for (const char* key : {"profit", "earnings", "flightTime"}) {
            const auto& v = s[key];
            std::snprintf(buf, sizeof buf, "  %-13s %10.1f %10.1f %10.1f %10.1f %10.1f\n",
                          std::string(key) == "flightTime" ? "flight time s" : key, v["P5"].get<double>(),
                          v["P50"].get<double>(), v["P95"].get<double>(), v["min"].get<double>(), v["max"].get<double>());
            out += buf;
        }
    }
    return out;
}

bool SimulateSummary::WriteText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    // Closing before the test flushes the last bytes, so a full disk is noticed here. A failed
    // open leaves the stream in error too and gets the same message.
    f.close();
    if (!f) {
        error = path + ": could not be written";
        return false;
    }
    return true;
}

} // namespace app
