#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One simulated flight as flights.csv stores it.
struct FlightRow {
    int route = 0;
    int index = 0;          // the flight's number on its route within the experiment
    unsigned seed = 0;      // what the flight's random generator started from
    std::string upgrades = "none";  // owned at the start, as --upgrades reads it
    std::string policy = "crew";    // the player's policy and its settings, as --policy reads it
    std::string outcome;    // escape, crash or timeout
    double flightTime = 0;  // seconds in the air
    double distance = 0;    // metres
    int earnings = 0;
    int profit = 0;
    double stability = 0;   // at the end, 0 … 1
    std::array<int, 10> tasks{};  // rewards paid by kind (FlightEvent order): tasks done
    std::array<int, 9> events{};  // events the flight dealt out by kind (FlightEvent order, up to passengers)
    int scenarios = 0;            // route scenarios started

    int EventCount() const;
};

// The balance simulator's tables: the CSV rows and the per-route summary (percentiles of profit,
// earnings and flight time, and the crash share). The summary is a pure function of the rows in
// (route, index) order, so shards merged give what one run gives.
class SimulateSummary {
public:
    // Lower-case names of the FlightEvent kinds, in order.
    static const std::array<const char*, 10> KindNames;
    // The header line of flights.csv.
    static const std::string& CsvHeader();
    // The header the first simulator wrote (refused by name when met).
    static constexpr const char* OldCsvHeader = "route,index,seed,outcome,flight_time,distance,earnings,profit,stability";

    static std::string ToCsv(const FlightRow& row);
    // False with a message naming the field on a malformed line.
    static bool FromCsv(const std::string& line, FlightRow& row, std::string& error);
    // Reads DIR/flights.csv; false with a message naming the file and line.
    static bool ReadCsv(const std::string& path, std::vector<FlightRow>& rows, std::string& error);
    // Writes one output file whole; false with the path named when it could not be written.
    static bool WriteText(const std::string& path, const std::string& text, std::string& error);
    // The same from text; name is used in messages.
    static bool ReadCsvText(std::istream& in, const std::string& name, std::vector<FlightRow>& rows, std::string& error);

    // The value at percentile p (0 … 100) of sorted values by nearest rank.
    static double Percentile(const std::vector<double>& sorted, double p);
    // Sorts rows by route and index; false with a message when a flight appears twice.
    static bool Order(std::vector<FlightRow>& rows, std::string& error);
    static nlohmann::json Summarise(const std::vector<FlightRow>& rows);
    // The printed table: one block per route.
    static std::string Table(const nlohmann::json& summary);
};

} // namespace app
