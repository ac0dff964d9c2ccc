#pragma once
#include "game/flight/FleetUpgrade.h"
#include "game/flight/FlightEvent.h"
#include <array>
#include <string>
#include <string_view>

namespace game {

// Route, reward and fleet-upgrade rules of the flight model. Pure tables and functions; the only
// state it reads is the fleet levels in stored preferences and the flight timeline's distance.
class FlightRules {
public:
    static constexpr int RouteCount = 6;
    static constexpr int EventKindCount = 10;
    // Columns of the event weight grid: Fire … Passenger.
    static constexpr int WeightColumns = 9;

    static constexpr std::array<std::string_view, RouteCount> RouteNames{
        "新手短途", "风暴货运", "火山救援", "长途危险品", "极限航线", "终局航线"};
    static constexpr std::array<int, RouteCount> Tickets{0, 1500, 3900, 7000, 13000, 20000};
    static constexpr std::array<float, RouteCount> IntervalMin{1740.0f, 1595.0f, 1365.0f, 1235.0f, 1012.0f, 690.0f};
    static constexpr std::array<float, RouteCount> IntervalMax{1930.0f, 1770.0f, 1525.0f, 1295.0f, 1065.0f, 935.0f};
    static constexpr std::array<float, RouteCount> IntervalFloor{0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};
    static constexpr std::array<float, RouteCount> Wear{1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f};
    static constexpr std::array<int, RouteCount> EventBonusPercent{0, 50, 200, 350, 750, 1000};
    static constexpr std::array<int, RouteCount> ConfiscationBonusPercent{0, 20, 80, 90, 140, 220};
    static constexpr std::array<float, RouteCount> DemandIntervals{1000.0f, 900.0f, 800.0f, 700.0f, 600.0f, 500.0f};
    static constexpr std::array<int, RouteCount> DemandBatchMax{1, 1, 2, 2, 3, 3};

    // Base reward per handled event, indexed by FlightEvent.
    static constexpr std::array<int, EventKindCount> BaseRewards{40, 35, 60, 50, 25, 50, 55, 70, 30, 40};

    // Relative chance of each event kind (FlightEvent 0 … 8) per route.
    static constexpr std::array<std::array<float, WeightColumns>, RouteCount> Weights{{
        {4, 3, 1, 1, 5, 1, 1, 1, 5},
        {2, 5, 1, 6, 2, 1, 1, 1, 3},
        {5, 2, 6, 2, 2, 2, 2, 5, 3},
        {2, 5, 2, 2, 2, 6, 5, 2, 3},
        {2, 2, 5, 3, 2, 3, 6, 6, 2},
        {3, 3, 6, 5, 3, 5, 6, 6, 3},
    }};

    // Seconds one baggage search takes.
    static constexpr float SearchSeconds = 2.0f;

    static constexpr int UpgradeCount = 6;
    static constexpr std::array<std::string_view, UpgradeCount> UpgradeNames{
        "强化灭火系统", "稳定翼", "优质客户", "货舱固定架", "快速跳伞装置", "机队保险"};
    static constexpr std::array<int, UpgradeCount> UpgradePrices{300, 500, 1000, 600, 800, 1000};
    // Highest level of each upgrade.
    static constexpr std::array<int, UpgradeCount> UpgradeCaps{2147483647, 2147483647, 2147483647, 10, 16, 16};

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
