#include "engine/Prefs.h"
#include "game/flight/FlightRules.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using game::FleetUpgrade;
using game::FlightEvent;
using game::FlightRules;

namespace {

constexpr int IntMax = 2147483647;

class FlightRulesTest : public testing::Test {
protected:
    void SetUp() override { engine::Prefs::CloseWithoutSaving(); }
    void TearDown() override { engine::Prefs::CloseWithoutSaving(); }
    static void SetLevel(FleetUpgrade type, int level) { engine::Prefs::SetInt(FlightRules::LevelKey(type), level); }
};

TEST_F(FlightRulesTest, StageFollowsTheFormulaEvery500Metres) {
    struct Case { float metres; int stage; };
    // 1499 m is stage 3: floor(1499 / 500) + 1.
    for (Case c : std::vector<Case>{{0.0f, 1}, {-50.0f, 1}, {499.9f, 1}, {500.0f, 2}, {999.0f, 2},
                                    {1000.0f, 3}, {1499.0f, 3}, {1500.0f, 4}, {24000.0f, 49}})
        EXPECT_EQ(FlightRules::Stage(c.metres), c.stage) << c.metres;
    EXPECT_EQ(FlightRules::Stage(std::numeric_limits<float>::quiet_NaN()), 1);
    EXPECT_EQ(FlightRules::Stage(std::numeric_limits<float>::infinity()), IntMax);
}

TEST_F(FlightRulesTest, StageMultipliers) {
    EXPECT_DOUBLE_EQ(FlightRules::RevenueMultiplier(0.0f), 1.0);
    EXPECT_DOUBLE_EQ(FlightRules::RevenueMultiplier(1200.0f), 1.14);
    EXPECT_FLOAT_EQ(FlightRules::Multiplier(1200.0f), 1.14f);
    EXPECT_FLOAT_EQ(FlightRules::CrisisFrequencyMultiplier(1000.0f), 1.05f);
    EXPECT_FLOAT_EQ(FlightRules::CrisisDamageMultiplier(1000.0f), 1.04f);
    EXPECT_FLOAT_EQ(FlightRules::IntervalScale(0, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(FlightRules::IntervalScale(0, 500.0f), 0.98f);
    // Stage 49 would be 0.04; the floor holds it at 0.05, and so on without limit.
    EXPECT_FLOAT_EQ(FlightRules::IntervalScale(3, 24000.0f), 0.05f);
    EXPECT_FLOAT_EQ(FlightRules::IntervalScale(5, 1.0e9f), 0.05f);
    // Without a flight timeline the crisis frequency is 1.
    EXPECT_FLOAT_EQ(FlightRules::CurrentCrisisFrequency(), 1.0f);
}

TEST_F(FlightRulesTest, CalculateRewardIsExactDecimalWithHalvesAwayFromZero) {
    struct Case { int base; int bonus; float metres; int expected; };
    for (Case c : std::vector<Case>{
             {40, 200, 1200.0f, 137},  // 40 × 3 × 1.14 = 136.8
             {50, 0, 500.0f, 54},      // 53.5 rounds up (binary floating point says 53.499…)
             {25, 50, 1500.0f, 45},    // 25 × 1.5 × 1.21 = 45.375
             {10, 50, 0.0f, 15},       // 15 exactly
             {30, 750, 0.0f, 255},
             {-5, 200, 0.0f, 0},       // a negative base counts as 0
             {40, -100, 0.0f, 0},
             {40, -300, 0.0f, 0},      // a negative product is clamped to 0
             {IntMax, 1000, 0.0f, IntMax},
             {IntMax, 1000, 1.0e9f, IntMax},
             // An endless distance sits in the last stage: 1 + 0.07 × 2147483646.
             {1, 0, std::numeric_limits<float>::infinity(), 150323856},
             {100, 0, std::numeric_limits<float>::infinity(), IntMax},
         })
        EXPECT_EQ(FlightRules::CalculateReward(c.base, c.bonus, c.metres), c.expected)
            << c.base << " " << c.bonus << " " << c.metres;
    EXPECT_EQ(FlightRules::Reward(2, FlightEvent::Fire, 1200.0f), 137);
    EXPECT_EQ(FlightRules::Reward(0, FlightEvent::Hull, 0.0f), 40);
    EXPECT_EQ(FlightRules::ConfiscationReward(5, 100, 0.0f), 320);
}

TEST_F(FlightRulesTest, RoundClampsAndSaturates) {
    EXPECT_EQ(FlightRules::Round(2.5), 3);
    EXPECT_EQ(FlightRules::Round(2.4999), 2);
    EXPECT_EQ(FlightRules::Round(-3.7), 0);
    EXPECT_EQ(FlightRules::Round(1.0e12), IntMax);
    EXPECT_EQ(FlightRules::Round(std::numeric_limits<double>::infinity()), IntMax);
    EXPECT_EQ(FlightRules::Round(std::numeric_limits<double>::quiet_NaN()), IntMax);
}

TEST_F(FlightRulesTest, UpgradeCostGrowsBy15PercentInWholeTens) {
    struct Case { FleetUpgrade type; std::vector<int> costs; };
    for (const Case& c : std::vector<Case>{
             {FleetUpgrade::FireSystem, {300, 350, 400, 460}},
             {FleetUpgrade::Customers, {1000, 1150, 1320}},
             // 1.15 × 500 ÷ 10 = 57.5 exactly, so 58 → 580 (floating point would say 570).
             {FleetUpgrade::Wings, {500, 580}},
         }) {
        for (size_t level = 0; level < c.costs.size(); ++level) {
            SetLevel(c.type, static_cast<int>(level));
            EXPECT_EQ(FlightRules::UpgradeCost(c.type), c.costs[level]) << static_cast<int>(c.type) << " L" << level;
        }
    }
    // Far beyond any purchase the price saturates instead of overflowing.
    SetLevel(FleetUpgrade::FireSystem, 200);
    EXPECT_EQ(FlightRules::UpgradeCost(FleetUpgrade::FireSystem), IntMax);
    SetLevel(FleetUpgrade::FireSystem, IntMax);
    EXPECT_EQ(FlightRules::UpgradeCost(FleetUpgrade::FireSystem), IntMax);
    int previous = 0;
    for (int level = 0; level < 130; ++level) {
        int cost = FlightRules::CostAtLevel(FleetUpgrade::Racks, level);
        EXPECT_TRUE(cost % 10 == 0 || cost == IntMax) << level;
        EXPECT_GE(cost, previous) << level;
        previous = cost;
    }
    EXPECT_EQ(previous, IntMax);
}

TEST_F(FlightRulesTest, LevelsAreReadClampedFromStoredPreferences) {
    EXPECT_EQ(FlightRules::LevelKey(FleetUpgrade::Insurance), "Tarv.Fleet.5");
    EXPECT_EQ(FlightRules::Level(FleetUpgrade::Racks), 0);
    SetLevel(FleetUpgrade::Racks, 25);
    EXPECT_EQ(FlightRules::Level(FleetUpgrade::Racks), 10);
    SetLevel(FleetUpgrade::Racks, -4);
    EXPECT_EQ(FlightRules::Level(FleetUpgrade::Racks), 0);
}

TEST_F(FlightRulesTest, EffectsAndTheirTexts) {
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::FireSystem), "灭火效率 +0%");
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::Parachute), "跳伞确认 5.0 秒");
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::Customers), "每件行李翻找次数 5 次");

    SetLevel(FleetUpgrade::FireSystem, 3);
    SetLevel(FleetUpgrade::Wings, 7);
    SetLevel(FleetUpgrade::Customers, 2);
    SetLevel(FleetUpgrade::Racks, 3);
    SetLevel(FleetUpgrade::Parachute, 1);
    SetLevel(FleetUpgrade::Insurance, 4);
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::FireSystem), "灭火效率 +15%");
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::Wings), "飞机耐久 +35%");
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::Customers), "每件行李翻找次数 7 次");
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::Racks), "翻找抗打断概率 30%");
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::Parachute), "跳伞确认 4.7 秒");
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::Insurance), "坠机返还机票 20%");
    EXPECT_EQ(FlightRules::Effect(static_cast<FleetUpgrade>(9)), "坠机返还机票 20%");

    SetLevel(FleetUpgrade::Customers, IntMax);
    EXPECT_EQ(FlightRules::BaggageSearches(), IntMax);
}

TEST_F(FlightRulesTest, JumpSecondsAndSearchResistanceAtTheirLimits) {
    struct Case { int level; float seconds; };
    for (Case c : std::vector<Case>{{0, 5.0f}, {1, 4.7f}, {14, 0.8f}, {15, 0.5f}, {16, 0.5f}, {99, 0.5f}}) {
        SetLevel(FleetUpgrade::Parachute, c.level);
        EXPECT_NEAR(FlightRules::JumpSeconds(), c.seconds, 1e-5f) << c.level;
    }
    SetLevel(FleetUpgrade::Racks, 10);
    EXPECT_EQ(FlightRules::SearchInterruptionResistance(), 1.0f);
    SetLevel(FleetUpgrade::Racks, 5);
    EXPECT_FLOAT_EQ(FlightRules::SearchInterruptionResistance(), 0.5f);
}

TEST_F(FlightRulesTest, PickEventFollowsTheWeights) {
    for (int route = 0; route < FlightRules::RouteCount(); ++route) {
        EXPECT_EQ(FlightRules::PickEvent(route, 0.0f, 0.0f), static_cast<int>(FlightEvent::Fire)) << route;
        EXPECT_EQ(FlightRules::PickEvent(route, 0.0f, 1.0f), static_cast<int>(FlightEvent::Helicopter)) << route;
        EXPECT_EQ(FlightRules::PickEvent(route, 0.0f, -3.0f), static_cast<int>(FlightEvent::Fire)) << route;
        EXPECT_EQ(FlightRules::PickEvent(route, 0.0f, 7.0f), static_cast<int>(FlightEvent::Helicopter)) << route;
        EXPECT_EQ(FlightRules::Weight(route, static_cast<int>(FlightEvent::Passenger), 0.0f), 0.0f);
    }
    // Route 0 weights 4 3 1 1 5 1 1 1 (total 17): the first kind whose running sum reaches the sample wins.
    EXPECT_EQ(FlightRules::PickEvent(0, 0.0f, 4.0f / 17.0f), 0);
    EXPECT_EQ(FlightRules::PickEvent(0, 0.0f, 4.5f / 17.0f), 1);
    EXPECT_EQ(FlightRules::PickEvent(0, 0.0f, 10.0f / 17.0f), 4);
    EXPECT_FLOAT_EQ(FlightRules::Weight(2, static_cast<int>(FlightEvent::Volcano), 9999.0f), 6.0f);
}

} // namespace
