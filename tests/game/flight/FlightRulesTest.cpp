/*
 * Checks the pure arithmetic of the flight model and the reader of its data tables, with no scene
 * and no engine loop. The first group sets upgrade levels through the preferences and compares
 * stages, rewards, prices, effects and event picks with figures worked out by hand. The second
 * group compares the shipped tables with literal figures, then feeds small JSON texts to the
 * parser and checks the exact start of each error message. A change to the game's balance
 * therefore has to be made both in the data and here.
 */
#include "engine/Prefs.h"
#include "game/flight/FlightRules.h"
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using game::FleetUpgrade;
using game::FlightEvent;
using game::FlightRules;

namespace {

// The largest 32-bit signed integer. Rewards, prices and search counts that would pass it are
// expected to stop here instead of wrapping to a negative number.
constexpr int IntMax = 2147483647;

// Upgrade levels live in the preferences, which all tests share, so they are dropped before and
// after each test. A test that sets no level therefore sees level 0 for every upgrade.
class FlightRulesTest : public testing::Test {
protected:
    void SetUp() override { engine::Prefs::CloseWithoutSaving(); }
    void TearDown() override { engine::Prefs::CloseWithoutSaving(); }
    static void SetLevel(FleetUpgrade type, int level) { engine::Prefs::SetInt(FlightRules::LevelKey(type), level); }
};

// The stage is floor(metres / 500) + 1 and never falls below 1, so a negative distance still
// counts as the first stage.
TEST_F(FlightRulesTest, StageFollowsTheFormulaEvery500Metres) {
    struct Case { float metres; int stage; };
    // 1499 m is stage 3: floor(1499 / 500) + 1.
    for (Case c : std::vector<Case>{{0.0f, 1}, {-50.0f, 1}, {499.9f, 1}, {500.0f, 2}, {999.0f, 2},
                                    {1000.0f, 3}, {1499.0f, 3}, {1500.0f, 4}, {24000.0f, 49}})
        EXPECT_EQ(FlightRules::Stage(c.metres), c.stage) << c.metres;
    // NaN compares false with everything, so it would slip through an ordinary range check; it has
    // to land in stage 1.
    EXPECT_EQ(FlightRules::Stage(std::numeric_limits<float>::quiet_NaN()), 1);
    // Converting an infinite float to int is undefined in C++, so the largest stage has to be
    // chosen before any conversion.
    EXPECT_EQ(FlightRules::Stage(std::numeric_limits<float>::infinity()), IntMax);
}

TEST_F(FlightRulesTest, StageMultipliers) {
    EXPECT_DOUBLE_EQ(FlightRules::RevenueMultiplier(0.0f), 1.0);
    // 1200 m is stage 3, two stages above the first, and each one adds 7%: 1 + 0.07 × 2 = 1.14.
    EXPECT_DOUBLE_EQ(FlightRules::RevenueMultiplier(1200.0f), 1.14);
    EXPECT_FLOAT_EQ(FlightRules::Multiplier(1200.0f), 1.14f);
    // 1000 m is the first metre of stage 3. Frequency grows by 2.5% a stage and damage by 2%,
    // giving 1.05 here and 1.04 below.
    EXPECT_FLOAT_EQ(FlightRules::CrisisFrequencyMultiplier(1000.0f), 1.05f);
    EXPECT_FLOAT_EQ(FlightRules::CrisisDamageMultiplier(1000.0f), 1.04f);
    EXPECT_FLOAT_EQ(FlightRules::IntervalScale(0, 0.0f), 1.0f);
    // The wait between events shrinks by 2% a stage, so stage 2 gives 1 - 0.02 × 1 = 0.98.
    EXPECT_FLOAT_EQ(FlightRules::IntervalScale(0, 500.0f), 0.98f);
    // Stage 49 would be 0.04; the floor holds it at 0.05, and so on without limit.
    EXPECT_FLOAT_EQ(FlightRules::IntervalScale(3, 24000.0f), 0.05f);
    EXPECT_FLOAT_EQ(FlightRules::IntervalScale(5, 1.0e9f), 0.05f);
    // Without a flight timeline the crisis frequency is 1.
    EXPECT_FLOAT_EQ(FlightRules::CurrentCrisisFrequency(), 1.0f);
}

// The reward is base × (1 + bonus / 100) × (1 + 0.07 × (stage - 1)), rounded once at the end.
// Rounding between the factors, or working in binary floating point, would miss the cases that lie
// exactly on a half.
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
    // Reward looks up the base and the route's bonus itself. Route 2 pays 200% extra and a fire is
    // worth 40, so this is the same sum as the first case above.
    EXPECT_EQ(FlightRules::Reward(2, FlightEvent::Fire, 1200.0f), 137);
    EXPECT_EQ(FlightRules::Reward(0, FlightEvent::Hull, 0.0f), 40);
    // Confiscation uses its own bonus column: route 5 adds 220%, so 100 × 3.2 = 320.
    EXPECT_EQ(FlightRules::ConfiscationReward(5, 100, 0.0f), 320);
}

// Round turns a computed amount into coins: halves go up, anything negative becomes 0, and
// anything too large for an int becomes the largest int. NaN also ends at the upper limit, unlike
// in Stage, where it falls to the lowest value.
TEST_F(FlightRulesTest, RoundClampsAndSaturates) {
    EXPECT_EQ(FlightRules::Round(2.5), 3);
    EXPECT_EQ(FlightRules::Round(2.4999), 2);
    EXPECT_EQ(FlightRules::Round(-3.7), 0);
    EXPECT_EQ(FlightRules::Round(1.0e12), IntMax);
    EXPECT_EQ(FlightRules::Round(std::numeric_limits<double>::infinity()), IntMax);
    EXPECT_EQ(FlightRules::Round(std::numeric_limits<double>::quiet_NaN()), IntMax);
}

// Each level multiplies the base price by 1.15, and the result is rounded to a multiple of ten.
// For the fire system at level 1 that is 300 × 1.15 = 345, or 34.5 tens, which rounds up to 350.
TEST_F(FlightRulesTest, UpgradeCostGrowsBy15PercentInWholeTens) {
    struct Case { FleetUpgrade type; std::vector<int> costs; };
    for (const Case& c : std::vector<Case>{
             {FleetUpgrade::FireSystem, {300, 350, 400, 460}},
             {FleetUpgrade::Customers, {1000, 1150, 1320}},
             // 1.15 × 500 ÷ 10 = 57.5 exactly, so 58 → 580 (floating point would say 570).
             {FleetUpgrade::Wings, {500, 580}},
         }) {
        // The index in the list is the level already owned, so the first entry is the price of the
        // first purchase.
        for (size_t level = 0; level < c.costs.size(); ++level) {
            SetLevel(c.type, static_cast<int>(level));
            EXPECT_EQ(FlightRules::UpgradeCost(c.type), c.costs[level]) << static_cast<int>(c.type) << " L" << level;
        }
    }
    // Far beyond any purchase the price saturates instead of overflowing.
    SetLevel(FleetUpgrade::FireSystem, 200);
    EXPECT_EQ(FlightRules::UpgradeCost(FleetUpgrade::FireSystem), IntMax);
    // A stored level this large must still return at once with the cap, without the power of 1.15
    // overflowing on the way.
    SetLevel(FleetUpgrade::FireSystem, IntMax);
    EXPECT_EQ(FlightRules::UpgradeCost(FleetUpgrade::FireSystem), IntMax);
    int previous = 0;
    for (int level = 0; level < 130; ++level) {
        // CostAtLevel takes the level as an argument, so the price curve can be followed past the
        // Racks cap of 10, which a stored level could not do.
        int cost = FlightRules::CostAtLevel(FleetUpgrade::Racks, level);
        // The cap itself ends in 7, so it is the one price allowed not to be a multiple of ten.
        EXPECT_TRUE(cost % 10 == 0 || cost == IntMax) << level;
        EXPECT_GE(cost, previous) << level;
        previous = cost;
    }
    // Racks reach the coin cap at level 108, well inside the loop, so the last price seen must be
    // the cap.
    EXPECT_EQ(previous, IntMax);
}

// Prices far up the levels, against exact fractions worked out apart from the game, up to the
// last level below the coin cap and the first one at it.
TEST_F(FlightRulesTest, UpgradeCostStaysExactFarUpTheLevels) {
    // Level 7 of the fire system shows that prices are rounded once from the base, not level by
    // level: 300 × 1.15^7 is about 798, so 800. Rounding to tens at every step would run 350, 400,
    // 460, 530, 610, 700 and end at 810.
    struct Case { FleetUpgrade type; int level; int cost; };
    for (Case c : std::vector<Case>{
             {FleetUpgrade::FireSystem, 7, 800},        {FleetUpgrade::FireSystem, 25, 9880},
             {FleetUpgrade::FireSystem, 100, 352294040}, {FleetUpgrade::FireSystem, 112, 1884861200},
             {FleetUpgrade::FireSystem, 113, IntMax},    {FleetUpgrade::Wings, 10, 2020},
             {FleetUpgrade::Wings, 50, 541830},          {FleetUpgrade::Wings, 109, 2065544720},
             {FleetUpgrade::Wings, 110, IntMax},         {FleetUpgrade::Racks, 107, 1874218270},
             {FleetUpgrade::Racks, 108, IntMax},         {FleetUpgrade::Insurance, 100, 1174313450},
             {FleetUpgrade::Insurance, 104, 2053881560}, {FleetUpgrade::Insurance, 105, IntMax},
         })
        EXPECT_EQ(FlightRules::CostAtLevel(c.type, c.level), c.cost) << static_cast<int>(c.type) << " L" << c.level;
}

TEST_F(FlightRulesTest, LevelsAreReadClampedFromStoredPreferences) {
    // The number in the key is the value of the enum, so reordering the enum would attach stored
    // levels to the wrong upgrades.
    EXPECT_EQ(FlightRules::LevelKey(FleetUpgrade::Insurance), "Tarv.Fleet.5");
    EXPECT_EQ(FlightRules::Level(FleetUpgrade::Racks), 0);
    // The stored value is left as it is and the limit is applied on reading: 25 reads as the Racks
    // cap of 10, and a negative level reads as 0.
    SetLevel(FleetUpgrade::Racks, 25);
    EXPECT_EQ(FlightRules::Level(FleetUpgrade::Racks), 10);
    SetLevel(FleetUpgrade::Racks, -4);
    EXPECT_EQ(FlightRules::Level(FleetUpgrade::Racks), 0);
}

// The texts are compared whole, so number format and wording are both fixed. Level 0 is checked
// first, then one level per upgrade, so that each step size shows: 5% for fire system, wings and
// insurance, 10% for racks, one search for customers and 0.3 s for the parachute.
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
    // A value outside the enum does not fail; it falls through to the insurance text.
    EXPECT_EQ(FlightRules::Effect(static_cast<FleetUpgrade>(9)), "坠机返还机票 20%");

    // Customers have no practical cap, so 5 + level would overflow here; the search count has to
    // saturate.
    SetLevel(FleetUpgrade::Customers, IntMax);
    EXPECT_EQ(FlightRules::BaggageSearches(), IntMax);
}

// The wait before a jump is 5 - 0.3 × level seconds and never less than 0.5. Level 15 reaches that
// floor exactly, and level 16 would be 0.2 without it.
TEST_F(FlightRulesTest, JumpSecondsAndSearchResistanceAtTheirLimits) {
    struct Case { int level; float seconds; };
    for (Case c : std::vector<Case>{{0, 5.0f}, {1, 4.7f}, {14, 0.8f}, {15, 0.5f}, {16, 0.5f}, {99, 0.5f}}) {
        SetLevel(FleetUpgrade::Parachute, c.level);
        EXPECT_NEAR(FlightRules::JumpSeconds(), c.seconds, 1e-5f) << c.level;
    }
    // Ten levels of 10% must give exactly 1, not a value just below it, hence the strict
    // comparison.
    SetLevel(FleetUpgrade::Racks, 10);
    EXPECT_EQ(FlightRules::SearchInterruptionResistance(), 1.0f);
    SetLevel(FleetUpgrade::Racks, 5);
    EXPECT_FLOAT_EQ(FlightRules::SearchInterruptionResistance(), 0.5f);
}

// The sample is a fraction of the total weight. Samples below 0 or above 1 behave like the ends of
// the range, so the pick is always a valid event.
TEST_F(FlightRulesTest, PickEventFollowsTheWeights) {
    for (int route = 0; route < FlightRules::RouteCount(); ++route) {
        EXPECT_EQ(FlightRules::PickEvent(route, 0.0f, 0.0f), static_cast<int>(FlightEvent::Fire)) << route;
        EXPECT_EQ(FlightRules::PickEvent(route, 0.0f, 1.0f), static_cast<int>(FlightEvent::Helicopter)) << route;
        EXPECT_EQ(FlightRules::PickEvent(route, 0.0f, -3.0f), static_cast<int>(FlightEvent::Fire)) << route;
        EXPECT_EQ(FlightRules::PickEvent(route, 0.0f, 7.0f), static_cast<int>(FlightEvent::Helicopter)) << route;
        // Passenger events never come from the random pick, although the route tables hold a ninth
        // weight for them. That is why route 0 totals 17 below and not 22.
        EXPECT_EQ(FlightRules::Weight(route, static_cast<int>(FlightEvent::Passenger), 0.0f), 0.0f);
    }
    // Route 0 weights 4 3 1 1 5 1 1 1 (total 17): the first kind whose running sum reaches the sample wins.
    EXPECT_EQ(FlightRules::PickEvent(0, 0.0f, 4.0f / 17.0f), 0);
    EXPECT_EQ(FlightRules::PickEvent(0, 0.0f, 4.5f / 17.0f), 1);
    EXPECT_EQ(FlightRules::PickEvent(0, 0.0f, 10.0f / 17.0f), 4);
    // Distance leaves the weight unchanged: the volcano weight of route 2 is still the table's 6
    // far along the route.
    EXPECT_FLOAT_EQ(FlightRules::Weight(2, static_cast<int>(FlightEvent::Volcano), 9999.0f), 6.0f);
}

} // namespace

namespace {

// Every upgrade stops at its cap and no earlier: a stored level at the cap reads as the cap, one
// beyond it is held there, and the last level's effect is what the cap allows.
TEST_F(FlightRulesTest, EveryUpgradeReachesItsCapAndStopsThere) {
    // Three upgrades have a real cap. Customers stand for those without one, whose cap is the
    // largest int.
    struct Case { FleetUpgrade type; int cap; };
    for (Case c : std::vector<Case>{{FleetUpgrade::Racks, 10}, {FleetUpgrade::Parachute, 16},
                                    {FleetUpgrade::Insurance, 16}, {FleetUpgrade::Customers, IntMax}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        SetLevel(c.type, c.cap - 1);
        EXPECT_EQ(FlightRules::Level(c.type), c.cap - 1);
        SetLevel(c.type, c.cap);
        EXPECT_EQ(FlightRules::Level(c.type), c.cap);
        // Adding 1 to the largest int is undefined in C++, so the step beyond the cap is left out
        // for an uncapped upgrade.
        if (c.cap < IntMax) {
            SetLevel(c.type, c.cap + 1);
            EXPECT_EQ(FlightRules::Level(c.type), c.cap);
        }
    }
    SetLevel(FleetUpgrade::Insurance, 16);
    // 16 levels of 5% give 80%, the highest refund, so a crash always costs at least a fifth of
    // the ticket.
    EXPECT_FLOAT_EQ(FlightRules::InsuranceRefund(), 0.8f);
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::Insurance), "坠机返还机票 80%");
    SetLevel(FleetUpgrade::Insurance, 12);
    EXPECT_EQ(FlightRules::Effect(FleetUpgrade::Insurance), "坠机返还机票 60%");
}

// The packaged file holds exactly the game's route and upgrade figures.
TEST_F(FlightRulesTest, ShippedTablesHoldTheGameFigures) {
    // Load reports failure through its return value and fills in the message, which the ASSERT
    // prints. Tables then gives the loaded data.
    std::string error;
    ASSERT_TRUE(FlightRules::Load(error)) << error;
    const FlightRules::Table& t = FlightRules::Tables();
    struct RouteFigures {
        const char* name; int ticket; float intervalMin, intervalMax, wear; int eventBonus, confiscationBonus;
        float demandInterval; int demandBatchMax; std::array<float, 9> weights;
    };
    // The order of the rows matters, because routes are addressed by index everywhere else in
    // these tests. Within the weights the position is the event kind.
    const std::vector<RouteFigures> routes{
        {"新手短途", 0, 1740, 1930, 1.0f, 0, 0, 1000, 1, {4, 3, 1, 1, 5, 1, 1, 1, 5}},
        {"风暴货运", 1500, 1595, 1770, 1.1f, 50, 20, 900, 1, {2, 5, 1, 6, 2, 1, 1, 1, 3}},
        {"火山救援", 3900, 1365, 1525, 1.2f, 200, 80, 800, 2, {5, 2, 6, 2, 2, 2, 2, 5, 3}},
        {"长途危险品", 7000, 1235, 1295, 1.3f, 350, 90, 700, 2, {2, 5, 2, 2, 2, 6, 5, 2, 3}},
        {"极限航线", 13000, 1012, 1065, 1.4f, 750, 140, 600, 3, {2, 2, 5, 3, 2, 3, 6, 6, 2}},
        {"终局航线", 20000, 690, 935, 1.5f, 1000, 220, 500, 3, {3, 3, 6, 5, 3, 5, 6, 6, 3}},
    };
    ASSERT_EQ(t.routes.size(), routes.size());
    ASSERT_EQ(FlightRules::RouteCount(), 6);
    // Floats are compared exactly on purpose: both sides come from the same short decimal, so any
    // difference means a changed figure.
    for (size_t i = 0; i < routes.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& r = t.routes[i];
        const auto& e = routes[i];
        EXPECT_EQ(r.name, e.name);
        EXPECT_EQ(r.ticket, e.ticket);
        EXPECT_EQ(r.intervalMin, e.intervalMin);
        EXPECT_EQ(r.intervalMax, e.intervalMax);
        EXPECT_EQ(r.intervalFloor, 0.05f);
        EXPECT_EQ(r.wear, e.wear);
        EXPECT_EQ(r.eventBonusPercent, e.eventBonus);
        EXPECT_EQ(r.confiscationBonusPercent, e.confiscationBonus);
        EXPECT_EQ(r.demandInterval, e.demandInterval);
        EXPECT_EQ(r.demandBatchMax, e.demandBatchMax);
        EXPECT_EQ(r.weights, e.weights);
    }
    // There is one more reward than there are weights, since a base reward also exists for a kind
    // that no route weighs.
    EXPECT_EQ(t.baseRewards, (std::array<int, 10>{40, 35, 60, 50, 25, 50, 55, 70, 30, 40}));
    struct UpgradeFigures { const char* name; int price; int cap; };
    // The position is the enum value, so this order has to match the one used for the stored level
    // keys.
    const std::vector<UpgradeFigures> upgrades{{"强化灭火系统", 300, IntMax}, {"稳定翼", 500, IntMax},
                                               {"优质客户", 1000, IntMax}, {"货舱固定架", 600, 10},
                                               {"快速跳伞装置", 800, 16},   {"机队保险", 1000, 16}};
    ASSERT_EQ(t.upgrades.size(), upgrades.size());
    ASSERT_EQ(FlightRules::UpgradeCount(), 6);
    for (size_t i = 0; i < upgrades.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.upgrades[i].name, upgrades[i].name);
        EXPECT_EQ(t.upgrades[i].price, upgrades[i].price);
        EXPECT_EQ(t.upgrades[i].cap, upgrades[i].cap);
    }
}

// A small valid document; each broken case changes one thing of it.
std::string RulesText(const std::string& routeExtra = "", const std::string& routes = "",
                      const std::string& rewards = "[40,35,60,50,25,50,55,70,30,40]",
                      const std::string& version = "1") {
    // The extra text goes in just before the closing brace, so it must begin with a comma and its
    // keys come last. A non-empty routes argument replaces the whole list, and this route is then
    // not used.
    const std::string route = R"({"name":"短途","blurb":"","risk":"低","ticket":0,"intervalMin":100,"intervalMax":200,)"
                              R"("intervalFloor":0.05,"wear":1.0,"eventBonusPercent":0,"confiscationBonusPercent":0,)"
                              R"("demandInterval":500,"demandBatchMax":1,"weights":[1,1,1,1,1,1,1,1,1])" +
                              routeExtra + "}";
    std::string upgrades;
    // All six upgrades are alike, which lets the cases at the end find the last one by searching
    // from the back of the text.
    for (int i = 0; i < 6; ++i) upgrades += std::string(i ? "," : "") + R"({"name":"U","price":100,"cap":5})";
    return R"({"version":)" + version + R"(,"routes":[)" + (routes.empty() ? route : routes) +
           R"(],"baseRewards":)" + rewards + R"(,"upgrades":[)" + upgrades + "]}";
}

TEST(FlightRulesTableTest, ReadsAValidDocument) {
    std::string error;
    // The second argument is just a label for messages; the text is parsed from memory and no file
    // is opened.
    auto table = FlightRules::Table::Parse(RulesText(), "rules.json", error);
    ASSERT_TRUE(table) << error;
    ASSERT_EQ(table->routes.size(), 1u);
    EXPECT_EQ(table->routes[0].name, "短途");
    EXPECT_FLOAT_EQ(table->routes[0].intervalFloor, 0.05f);
    EXPECT_EQ(table->upgrades[5].cap, 5);
}

// Later keys of a JSON object win, so a broken value is planted by repeating its key.
TEST(FlightRulesTableTest, RefusesABrokenDocumentNamingFileAndField) {
    struct Case { std::string text; std::string message; };
    // A second complete route, needed where the fault has to sit in routes[1], so that the message
    // proves the index is counted.
    const std::string route = R"({"name":"a","blurb":"","risk":"","ticket":0,"intervalMin":1,"intervalMax":2,)"
                              R"("intervalFloor":0.5,"wear":1,"eventBonusPercent":0,"confiscationBonusPercent":0,)"
                              R"("demandInterval":1,"demandBatchMax":1,"weights":[1,1,1,1,1,1,1,1,1]})";
    // Each text has one fault, so the expected message cannot be hidden by an earlier one. The
    // value 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits instead of being
    // refused.
    for (const Case& c : std::vector<Case>{
             {"{", "rules.json: "},
             {"[]", "rules.json: (top): must be an object"},
             {RulesText("", "", "[40,35,60,50,25,50,55,70,30,40]", "2"), "rules.json: version: is 2"},
             {RulesText(R"(,"ticket":-5)"), "rules.json: routes[0].ticket: must not be negative (-5)"},
             {RulesText(R"(,"ticket":1.5)"), "rules.json: routes[0].ticket: must be a whole number"},
             {RulesText(R"(,"ticket":4294967296)"), "rules.json: routes[0].ticket: must be at most 2147483647"},
             // Beyond what a float holds; beyond a double the text does not parse at all.
             {RulesText(R"(,"wear":1e300)"), "rules.json: routes[0].wear: must be a finite number"},
             {RulesText(R"(,"wear":1e999)"), "rules.json: [json.exception"},
             {RulesText(R"(,"wear":-1)"), "rules.json: routes[0].wear: must not be negative"},
             {RulesText(R"(,"intervalFloor":0)"), "rules.json: routes[0].intervalFloor: must be above 0"},
             {RulesText(R"(,"intervalMax":50)"), "rules.json: routes[0].intervalMax: must not be below intervalMin"},
             {RulesText(R"(,"name":7)"), "rules.json: routes[0].name: must be a text"},
             {RulesText(R"(,"weights":[1,1])"), "rules.json: routes[0].weights: must hold 9 entries, not 2"},
             {RulesText(R"(,"weights":[1,1,1,1,1,1,1,"x",1])"), "rules.json: routes[0].weights[7]: must be a number"},
             {RulesText("", route + "," + R"({"name":"b"})"), "rules.json: routes[1].blurb: missing"},
             {RulesText("", "", "[40,35]"), "rules.json: baseRewards: must hold 10 entries, not 2"},
             {R"({"version":1,"routes":[],"baseRewards":[],"upgrades":[]})",
              "rules.json: routes: must hold 1 to 64 entries, not 0"},
             {R"({"version":1})", "rules.json: routes: missing"},
         }) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(FlightRules::Table::Parse(c.text, "rules.json", error));
        // Searching backwards from position 0 succeeds only if the message begins with the
        // expected text, so the tail, such as the JSON library's own wording, may vary.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // A wrong number of upgrades and a negative price are refused as well.
    std::string text = RulesText();
    std::string error;
    const std::string six = R"({"name":"U","price":100,"cap":5}])";
    auto at = text.rfind(six);
    // Cutting at the last upgrade and adding one with a negative price keeps the count at six, so
    // the price is the only fault left.
    EXPECT_FALSE(FlightRules::Table::Parse(text.substr(0, at) + R"({"name":"U","price":-100,"cap":5}]})", "r", error));
    EXPECT_EQ(error, "r: upgrades[5].price: must not be negative (-100)");
    auto cut = text.rfind(R"(,{"name":"U")");
    // This time the cut includes the comma before the last upgrade, which leaves a well-formed
    // list of five.
    EXPECT_FALSE(FlightRules::Table::Parse(text.substr(0, cut) + "]}", "r", error));
    EXPECT_EQ(error, "r: upgrades: must hold 6 entries, not 5");
}

} // namespace
