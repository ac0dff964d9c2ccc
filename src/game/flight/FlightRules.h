#pragma once
#include "game/flight/FleetUpgrade.h"
#include "game/flight/FlightEvent.h"
#include "game/flight/FlightRulesTable.h"
#include <string>

namespace game {

// Route, reward and fleet-upgrade rules of the flight model. Pure functions over one table of route
// and upgrade records read from the packaged data file; the only state it reads besides is the
// fleet levels in stored preferences and the flight timeline's distance.
class FlightRules {
public:
    using Table = FlightRulesTable;
    static constexpr int EventKindCount = Table::EventKindCount;
    static constexpr int WeightColumns = Table::WeightColumns;
    // The packaged data file of the tables.
    static constexpr const char* TablePath = "rules/flight_rules.json";

    // Seconds one baggage search takes.
    static constexpr float SearchSeconds = 2.0f;

    // Reads and checks the packaged tables (the start of the program does this first). False with
    // `error` naming the file and field when they cannot be used; the tables are then unchanged.
    static bool Load(std::string& error);
    // Uses the given tables from now on (tests, the balance simulator).
    static void Use(Table table);
    // The tables in use; the packaged ones are read on first use.
    static const Table& Tables();
    // Number of routes, and of upgrades: every loop over routes or upgrades follows these.
    static int RouteCount();
    static int UpgradeCount();
    // The record of a route (clamped into range) and of an upgrade (must be a valid upgrade).
    static const Table::Route& RouteAt(int route);
    static const Table::Upgrade& UpgradeAt(FleetUpgrade type);
    static int Ticket(int route) { return RouteAt(route).ticket; }

    // Stage of a flight: 1 for the first 500 m, one more every 500 m after.
    static int Stage(float metres);
    static double RevenueMultiplier(float metres);
    static float Multiplier(float metres);
    static float IntervalScale(int route, float metres);
    static float CrisisFrequencyMultiplier(float metres);
    static float CrisisDamageMultiplier(float metres);
    // 1 without a flight timeline or while the tutorial runs, else the frequency at its distance.
    static float CurrentCrisisFrequency();

    static int Reward(int route, FlightEvent type, float metres);
    static int ConfiscationReward(int route, int baseValue, float metres);
    // Exact decimal: max(0, base) × (1 + bonus ÷ 100) × revenue multiplier, halves away from zero,
    // clamped to 0 … 2147483647.
    static int CalculateReward(int baseValue, int routeBonusPercent, float metres);
    // Nearest whole number, halves away from zero, clamped to 0 … 2147483647 (NaN and +∞ give the top).
    static int Round(double value);

    // The stored preference key of an upgrade's level: "Tarv.Fleet." + its number.
    static std::string LevelKey(FleetUpgrade type);
    static int Level(FleetUpgrade type);
    // The upgrade's price at a given level, exact decimal (a multiple of 10).
    static int CostAtLevel(FleetUpgrade type, int level);
    static int UpgradeCost(FleetUpgrade type);

    static float FireEfficiency();
    static float MaxDurability();
    static int BaggageSearches();
    static float SearchInterruptionResistance();
    static float JumpSeconds();
    static float InsuranceRefund();

    static float Weight(int route, int type, float metres);
    static int PickEvent(int route, float metres, float sample);
    static std::string Effect(FleetUpgrade type);

private:
    static int ClampRoute(int route);
};

} // namespace game
