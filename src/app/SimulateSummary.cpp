#include "app/SimulateSummary.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace app {

namespace {
std::vector<std::string> splitCommas(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) out.push_back(field);
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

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

std::string SimulateSummary::ToCsv(const FlightRow& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%d,%d,%u,%s,%.3f,%.1f,%d,%d,%.4f", r.route, r.index, r.seed, r.outcome.c_str(),
                  r.flightTime, r.distance, r.earnings, r.profit, r.stability);
    return buf;
}

bool SimulateSummary::FromCsv(const std::string& line, FlightRow& r, std::string& error) {
    const auto f = splitCommas(line);
    if (f.size() != 9) {
        error = "expected 9 fields, found " + std::to_string(f.size());
        return false;
    }
    auto bad = [&](const char* name, const std::string& v) {
        error = std::string("field ") + name + " is not valid: '" + v + "'";
        return false;
    };
    if (!parseNumber(f[0], r.route) || r.route < 0) return bad("route", f[0]);
    if (!parseNumber(f[1], r.index) || r.index < 0) return bad("index", f[1]);
    if (!parseNumber(f[2], r.seed)) return bad("seed", f[2]);
    if (f[3] != "escape" && f[3] != "crash" && f[3] != "timeout") return bad("outcome", f[3]);
    r.outcome = f[3];
    if (!parseDouble(f[4], r.flightTime)) return bad("flight_time", f[4]);
    if (!parseDouble(f[5], r.distance)) return bad("distance", f[5]);
    if (!parseNumber(f[6], r.earnings)) return bad("earnings", f[6]);
    if (!parseNumber(f[7], r.profit)) return bad("profit", f[7]);
    if (!parseDouble(f[8], r.stability)) return bad("stability", f[8]);
    return true;
}

bool SimulateSummary::ReadCsv(const std::string& path, std::vector<FlightRow>& rows, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": could not be opened";
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != CsvHeader) {
        error = path + ": the first line is not the flights header";
        return false;
    }
    for (int n = 2; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        FlightRow row;
        if (std::string why; !FromCsv(line, row, why)) {
            error = path + ":" + std::to_string(n) + ": " + why;
            return false;
        }
        rows.push_back(row);
    }
    return true;
}

double SimulateSummary::Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
    const auto i = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(sorted.size()))) - 1;
    return sorted[i];
}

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
    std::map<int, std::vector<const FlightRow*>> byRoute;
    for (const FlightRow& r : rows) byRoute[r.route].push_back(&r);
    nlohmann::json routes = nlohmann::json::object();
    for (const auto& [route, flights] : byRoute) {
        std::vector<double> profit, earnings, time;
        int crashes = 0, escapes = 0, timeouts = 0;
        for (const FlightRow* r : flights) {
            profit.push_back(r->profit);
            earnings.push_back(r->earnings);
            time.push_back(r->flightTime);
            crashes += r->outcome == "crash";
            escapes += r->outcome == "escape";
            timeouts += r->outcome == "timeout";
        }
        const double n = static_cast<double>(flights.size());
        routes[std::to_string(route)] = {{"flights", flights.size()}, {"escapes", escapes},
                                         {"crashes", crashes},        {"timeouts", timeouts},
                                         {"crashShare", crashes / n}, {"profit", spread(profit)},
                                         {"earnings", spread(earnings)}, {"flightTime", spread(time)}};
    }
    return {{"flights", rows.size()}, {"routes", routes}};
}

std::string SimulateSummary::Table(const nlohmann::json& summary) {
    std::string out;
    char buf[256];
    for (const auto& [route, s] : summary["routes"].items()) {
        std::snprintf(buf, sizeof buf, "route %s: %d flights, %d escapes, %d crashes, %d timeouts, crash share %.1f %%\n",
                      route.c_str(), s["flights"].get<int>(), s["escapes"].get<int>(), s["crashes"].get<int>(),
                      s["timeouts"].get<int>(), s["crashShare"].get<double>() * 100.0);
        out += buf;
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

} // namespace app
