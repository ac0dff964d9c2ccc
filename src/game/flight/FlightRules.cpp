/*
 * Computes the flight's numbers from one shared table: stages, rewards, upgrade levels and prices,
 * and the choice of events. The table is loaded on first need or set explicitly, and the lookups
 * by route or upgrade go through it with clamped indexes. Distance is first turned into a stage,
 * from which the multipliers follow, while the fleet effects follow from levels in stored
 * preferences. Money is worked out in 64-bit integers and limited to the int range, so large
 * inputs saturate instead of wrapping.
 */
#include "game/flight/FlightRules.h"
#include "engine/ExactMath.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "game/flight/ScenarioManager.h"
#include "game/tutorial/Tutorial.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace game {

namespace {

constexpr int64_t IntMax = 2147483647;

// Brings a 64-bit result into 0 to IntMax, so the narrowing cast after it cannot change the value.
int64_t Saturate(int64_t v) { return v < 0 ? 0 : (v > IntMax ? IntMax : v); }

// Holds the one table behind all the rules, empty until Load or Use fills it. Being local to the
// function, it is constructed on first call and so is ready even during static initialization.
std::optional<FlightRulesTable>& Current() {
    static std::optional<FlightRulesTable> table;
    return table;
}

} // namespace

bool FlightRules::Load(std::string& error) {
    const auto file = engine::Resources::Locate(TablePath);
    if (!file) {
        error = (engine::Resources::Root() / TablePath).string() + ": missing";
        return false;
    }
    const auto text = engine::Resources::LoadText(TablePath);
    if (!text) {
        error = file->string() + ": cannot be read";
        return false;
    }
    // Parsed into a local first, so a bad file leaves the table in use untouched.
    auto table = FlightRulesTable::Parse(*text, file->string(), error);
    if (!table) return false;
    Current() = std::move(*table);
    return true;
}

// Replaces the contents in place; references to routes or upgrades obtained earlier must not be
// used afterwards.
void FlightRules::Use(Table table) { Current() = std::move(table); }

const FlightRules::Table& FlightRules::Tables() {
    if (!Current()) {
        // The program checks the tables before anything else runs, so this is reached only by a
        // program that skipped that step and then finds the packaged file broken.
        std::string error;
        if (!Load(error)) {
            engine::Log::Error("flight rules: " + error);
            std::exit(2);
        }
    }
    return *Current();
}

int FlightRules::RouteCount() { return static_cast<int>(Tables().routes.size()); }

int FlightRules::UpgradeCount() { return static_cast<int>(Tables().upgrades.size()); }

// Needs a table with at least one route, because the clamp requires an upper bound of 0 or more.
const FlightRules::Table::Route& FlightRules::RouteAt(int route) {
    return Tables().routes[static_cast<size_t>(ClampRoute(route))];
}

// A number out of range gives the nearest record, not an error, so Level and CostAtLevel check the
// index before calling this.
const FlightRules::Table::Upgrade& FlightRules::UpgradeAt(FleetUpgrade type) {
    const int index = std::clamp(static_cast<int>(type), 0, UpgradeCount() - 1);
    return Tables().upgrades[static_cast<size_t>(index)];
}

int FlightRules::ClampRoute(int route) { return std::clamp(route, 0, RouteCount() - 1); }

int FlightRules::Stage(float metres) {
    // NaN and distances at or below 0 are in the first stage.
    if (!(metres > 0.0f)) return 1;
    // Worked in double so that a huge distance can be compared with the int limit before the cast.
    // 499 m gives stage 1, 500 m gives 2 and 1250 m gives 3.
    double s = std::floor(static_cast<double>(metres) / 500.0) + 1.0;
    if (s >= static_cast<double>(IntMax)) return static_cast<int>(IntMax);
    return std::max(1, static_cast<int>(s));
}

// Grows by 0.07 per stage after the first: 1.14 at 1250 m. CalculateReward repeats this rate as
// the whole number 7, so the two must be changed together.
double FlightRules::RevenueMultiplier(float metres) { return 1.0 + 0.07 * (Stage(metres) - 1); }

float FlightRules::Multiplier(float metres) { return static_cast<float>(RevenueMultiplier(metres)); }

// Falls by 0.02 per stage, to 0.96 at 1250 m, until the route's own floor takes over.
float FlightRules::IntervalScale(int route, float metres) {
    float scale = 1.0f - 0.02f * static_cast<float>(Stage(metres) - 1);
    return std::max(RouteAt(route).intervalFloor, scale);
}

float FlightRules::CrisisFrequencyMultiplier(float metres) {
    return 1.0f + 0.025f * static_cast<float>(Stage(metres) - 1);
}

float FlightRules::CrisisDamageMultiplier(float metres) {
    return 1.0f + 0.02f * static_cast<float>(Stage(metres) - 1);
}

float FlightRules::CurrentCrisisFrequency() {
    ScenarioManager* timeline = ScenarioManager::Instance;
    if (!timeline || Tutorial::Running()) return 1.0f;
    return CrisisFrequencyMultiplier(timeline->DistanceMetres());
}

// Differs from ConfiscationReward only in its base value, taken from the table by event kind, and
// in which of the route's bonuses applies.
int FlightRules::Reward(int route, FlightEvent type, float metres) {
    int kind = std::clamp(static_cast<int>(type), 0, EventKindCount - 1);
    return CalculateReward(Tables().baseRewards[static_cast<size_t>(kind)], RouteAt(route).eventBonusPercent, metres);
}

int FlightRules::ConfiscationReward(int route, int baseValue, float metres) {
    return CalculateReward(baseValue, RouteAt(route).confiscationBonusPercent, metres);
}

int FlightRules::CalculateReward(int baseValue, int routeBonusPercent, float metres) {
    // raw = b × (100 + bonus) / 100 × (100 + 7 (s − 1)) / 100, all in whole hundredths.
    int64_t b = std::max(0, baseValue);
    int64_t bonus = 100 + static_cast<int64_t>(routeBonusPercent);
    int64_t stage = 100 + 7 * (static_cast<int64_t>(Stage(metres)) - 1);
    // A bonus of -100 percent or lower pays nothing rather than a negative amount.
    if (b == 0 || bonus <= 0) return 0;
    int64_t product = 0;
    // Both factors can be near the int limit, so the triple product may exceed 64 bits; the reward
    // then becomes the top value.
    if (__builtin_mul_overflow(b, bonus, &product) || __builtin_mul_overflow(product, stage, &product))
        return static_cast<int>(IntMax);
    // Positive, so rounding half away from zero is adding half the divisor.
    int64_t rounded = product / 10000 + (product % 10000 >= 5000 ? 1 : 0);
    return static_cast<int>(Saturate(rounded));
}

int FlightRules::Round(double value) {
    // Tested first because NaN fails both range checks below and casting it to int is undefined.
    if (std::isnan(value)) return static_cast<int>(IntMax);
    double r = std::round(value);
    if (r <= 0.0) return 0;
    if (r >= static_cast<double>(IntMax)) return static_cast<int>(IntMax);
    return static_cast<int>(r);
}

std::string FlightRules::LevelKey(FleetUpgrade type) {
    return "Tarv.Fleet." + std::to_string(static_cast<int>(type));
}

// An unknown upgrade counts as level 0, and a stored number outside 0 to the cap is read as the
// nearer end.
int FlightRules::Level(FleetUpgrade type) {
    int index = static_cast<int>(type);
    if (index < 0 || index >= UpgradeCount()) return 0;
    return std::clamp(engine::Prefs::GetInt(LevelKey(type), 0), 0, UpgradeAt(type).cap);
}

// An unknown upgrade gets the highest price. The level is not limited to the cap here.
int FlightRules::CostAtLevel(FleetUpgrade type, int level) {
    int index = static_cast<int>(type);
    if (index < 0 || index >= UpgradeCount()) return static_cast<int>(IntMax);
    // R = price × 1.15^L ÷ 10 to the nearest whole number, exactly; the cost is 10 R.
    const int64_t r = engine::ExactMath::RoundedGrowth(UpgradeAt(type).price, 115, 100, std::max(0, level), 10, IntMax);
    return static_cast<int>(Saturate(r >= IntMax ? IntMax : r * 10));
}

// The price of going up from the stored level. It still gives a number at the cap, so whether
// another level exists has to be checked separately.
int FlightRules::UpgradeCost(FleetUpgrade type) { return CostAtLevel(type, Level(type)); }

// A factor around 1, not a percentage: level 3 gives 1.15.
float FlightRules::FireEfficiency() {
    return 1.0f + 0.05f * static_cast<float>(Level(FleetUpgrade::FireSystem));
}

float FlightRules::MaxDurability() { return 1.0f + 0.05f * static_cast<float>(Level(FleetUpgrade::Wings)); }

// Level 0 already allows 5 searches and each level adds one.
int FlightRules::BaggageSearches() {
    return static_cast<int>(Saturate(static_cast<int64_t>(Level(FleetUpgrade::Customers)) + 5));
}

// A probability, reaching 1 at level 10 and held there.
float FlightRules::SearchInterruptionResistance() {
    return std::clamp(0.1f * static_cast<float>(Level(FleetUpgrade::Racks)), 0.0f, 1.0f);
}

// Starts at 5 seconds and loses 0.3 per level: 4.1 at level 3, with the floor of 0.5 reached at
// level 15.
float FlightRules::JumpSeconds() {
    return std::max(0.5f, 5.0f - 0.3f * static_cast<float>(Level(FleetUpgrade::Parachute)));
}

float FlightRules::InsuranceRefund() { return 0.05f * static_cast<float>(Level(FleetUpgrade::Insurance)); }

// The distance is accepted but has no influence. Passenger events weigh 0 here whatever the table
// holds, as do types outside the columns.
float FlightRules::Weight(int route, int type, float) {
    if (type < 0 || type >= WeightColumns || type == static_cast<int>(FlightEvent::Passenger)) return 0.0f;
    return RouteAt(route).weights[static_cast<size_t>(type)];
}

// Walks the weights until the scaled sample is used up. With weights 3 and 1 and a sample of 0.8,
// r starts at 3.2, is 0.2 after the first and below 0 after the second, so index 1 is chosen.
int FlightRules::PickEvent(int route, float metres, float sample) {
    float total = 0.0f;
    for (int i = 0; i < WeightColumns; ++i) total += Weight(route, i, metres);
    float r = std::clamp(sample, 0.0f, 1.0f) * total;
    for (int i = 0; i < WeightColumns; ++i) {
        r -= Weight(route, i, metres);
        if (r <= 0.0f) return i;
    }
    // Reached when float rounding leaves a small remainder after the last weight.
    return static_cast<int>(FlightEvent::Helicopter);
}

std::string FlightRules::Effect(FleetUpgrade type) {
    switch (type) {
    case FleetUpgrade::FireSystem:
        // Rounded because the float difference can land just under a whole percent, which a plain
        // cast would cut down by one.
        return "灭火效率 +" + std::to_string(Round((FireEfficiency() - 1.0f) * 100.0f)) + "%";
    case FleetUpgrade::Wings:
        return "飞机耐久 +" + std::to_string(Round((MaxDurability() - 1.0f) * 100.0f)) + "%";
    case FleetUpgrade::Customers:
        return "每件行李翻找次数 " + std::to_string(BaggageSearches()) + " 次";
    case FleetUpgrade::Racks:
        return "翻找抗打断概率 " + std::to_string(Round(SearchInterruptionResistance() * 100.0f)) + "%";
    case FleetUpgrade::Parachute: {
        char text[32];
        // Formatted by hand for one decimal, since std::to_string would print six.
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(JumpSeconds()));
        return std::string("跳伞确认 ") + text + " 秒";
    }
    // Insurance is described here, and so is a value without a case of its own.
    default:
        return "坠机返还机票 " + std::to_string(Round(InsuranceRefund() * 100.0f)) + "%";
    }
}

} // namespace game
