#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The figures of the routes and the fleet upgrades, one record each, as read from the packaged
// data file "rules/flight_rules" (assets/rules/flight_rules.json). Every value is checked when the
// file is read; a file that fails any check is refused as a whole, with the file and field named.
class FlightRulesTable {
public:
    static constexpr int Version = 1;
    static constexpr int EventKindCount = 10;
    // Columns of a route's event weights: Fire … Passenger.
    static constexpr int WeightColumns = 9;
    // One upgrade record per FleetUpgrade value.
    static constexpr int UpgradeCount = 6;
    static constexpr int MaxRoutes = 64;

    struct Route {
        std::string name;
        // Menu card texts: a one-line description and the risk line.
        std::string blurb;
        std::string risk;
        int ticket = 0;
        float intervalMin = 0.0f;
        float intervalMax = 0.0f;
        float intervalFloor = 0.0f;
        float wear = 0.0f;
        int eventBonusPercent = 0;
        int confiscationBonusPercent = 0;
        float demandInterval = 0.0f;
        int demandBatchMax = 0;
        std::array<float, WeightColumns> weights{};
    };

    struct Upgrade {
        std::string name;
        int price = 0;
        // Highest level.
        int cap = 0;
    };

    std::vector<Route> routes;
    std::array<int, EventKindCount> baseRewards{};
    std::vector<Upgrade> upgrades;

    // Reads a table from the text of `file` (named in messages). On any fault: none, and `error`
    // reads "<file>: <field>: <what is wrong>".
    static std::optional<FlightRulesTable> Parse(std::string_view text, std::string_view file, std::string& error);
};

} // namespace game
