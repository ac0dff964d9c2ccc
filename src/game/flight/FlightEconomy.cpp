#include "game/flight/FlightEconomy.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/cabin/FlightSpawnCache.h"
#include "game/flight/FlightInterface.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/progression/CurrencyManager.h"
#include "game/tutorial/Tutorial.h"
#include <algorithm>
#include <cstdint>

namespace game {

namespace {

int SaturatingSum(int64_t total) {
    return static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, FlightEconomy::MaxCoins));
}

// Balance change made by AddMoney, so exactly what was credited is known.
int Credit(CurrencyManager& coins, int amount) {
    int before = coins.currentMoney;
    coins.AddMoney(amount);
    return std::max(0, coins.currentMoney - before);
}

} // namespace

void FlightEconomy::Awake() {
    Instance = this;
    Route = std::clamp(engine::Prefs::GetInt(LastRouteKey, 0), 0, FlightRules::RouteCount() - 1);
    View = gameObject()->AddComponent<FlightInterface>();
    if (!GetComponent<FlightSpawnCache>()) gameObject()->AddComponent<FlightSpawnCache>();
}

void FlightEconomy::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (auto* model = heldModel.Get())
        if (auto* s = scene()) s->Destroy(model);
}

bool FlightEconomy::IsPlaying() const {
    GameManager* gm = GameManager::Instance;
    return Active && !Settled && gm && gm->GameStarted() && !gm->GameEnded();
}

int FlightEconomy::Ticket() const {
    return FlightRules::Ticket(Route);
}

float FlightEconomy::Metres() const {
    ScenarioManager* timeline = ScenarioManager::Instance;
    return timeline ? timeline->DistanceMetres() : 0.0f;
}

bool FlightEconomy::CanDoubleSettlement() const {
    return Active && Settled && Escaped && !SettlementDoubled && Earnings > 0 && CurrencyManager::Instance;
}

bool FlightEconomy::BeginRoute(int route, bool reportSelectionClick) {
    GameManager* gm = GameManager::Instance;
    if (Active || !gm || route < 0 || route >= FlightRules::RouteCount() || gm->GameStarted()) return false;
    CurrencyManager* coins = CurrencyManager::Instance;
    int ticket = FlightRules::Ticket(route);
    if (!coins || ticket < 0 || coins->currentMoney < ticket) return false;

    // The ticket and the route it bought reach the disk in one save.
    engine::Prefs::Batch purchase;
    coins->currentMoney -= ticket;
    coins->SaveMoney();
    IsTutorialFlight = Tutorial::Running();
    InsurancePaid = 0;
    insuranceCredited = 0;
    Route = route;
    Earnings = 0;
    Escaped = false;
    Settled = false;
    SettlementDoubled = false;
    Active = true;
    engine::Prefs::SetInt(LastRouteKey, route);
    engine::Prefs::Save();
    purchase.Commit();
    if (auto* s = scene())
        for (FlightBaggage* bag : s->FindObjectsOfType<FlightBaggage>(true)) bag->ResetSearches();
    ScheduleEvent();
    AnalyticsManager::TrackRouteSelected(route, ticket, reportSelectionClick);
    return true;
}

void FlightEconomy::FlightStarted() {
    if (!Active) return;
    ScheduleEvent();
    NextDemandDistance = Metres() + FlightRules::RouteAt(Route).demandInterval;
    AnalyticsManager::TrackFlightStarted();
}

void FlightEconomy::Award(FlightEvent type) {
    ScenarioManager* timeline = ScenarioManager::Instance;
    if (!IsPlaying() || !timeline || !timeline->FlightActive) return;
    AddEarnings(FlightRules::Reward(Route, type, Metres()));
}

void FlightEconomy::AddEarnings(int value) {
    int before = Earnings;
    Earnings = SaturatingSum(static_cast<int64_t>(Earnings) + value);
    if (Earnings > before) EarningsAdded.Invoke(Earnings - before);
}

void FlightEconomy::CompleteEncounter(int scenario) {
    if (scenario < 0 || scenario > 4 || impactVersion != scenarioImpactVersion) return;
    ScenarioManager* timeline = ScenarioManager::Instance;
    AnalyticsManager::ScenarioCompleted(scenario + 2, static_cast<int64_t>(timeline ? timeline->ScenariosStarted : 0));
    Award(static_cast<FlightEvent>(scenario + 2));
}

bool FlightEconomy::Upgrade(FleetUpgrade type) {
    int index = static_cast<int>(type);
    if (index < 0 || index >= FlightRules::UpgradeCount()) return false;
    GameManager* gm = GameManager::Instance;
    if (!gm || gm->GameStarted()) return false;
    int level = FlightRules::Level(type);
    if (level >= FlightRules::UpgradeAt(type).cap) return false;
    CurrencyManager* coins = CurrencyManager::Instance;
    if (!coins) return false;
    int cost = FlightRules::UpgradeCost(type);
    if (cost < 0 || coins->currentMoney < cost) return false;

    // The price and the level it bought reach the disk in one save.
    engine::Prefs::Batch purchase;
    coins->currentMoney -= cost;
    coins->SaveMoney();
    engine::Prefs::SetInt(FlightRules::LevelKey(type), level + 1);
    engine::Prefs::Save();
    purchase.Commit();
    AnalyticsManager::TrackFleetUpgrade(index, level + 1, cost);
    return true;
}

void FlightEconomy::Settle(bool escaped) {
    if (!Active || Settled) return;
    Settled = true;
    Escaped = escaped;
    CancelActions();
    ClearHeldItem();
    if (escaped) {
        InsurancePaid = 0;
    } else {
        // 5 % of the ticket per level, in whole coins: tickets are whole hundreds, so this is exact.
        int64_t refund = (5 * static_cast<int64_t>(FlightRules::Level(FleetUpgrade::Insurance)) * Ticket() + 50) / 100;
        InsurancePaid = SaturatingSum(std::max<int64_t>(0, refund));
    }
    insuranceCredited = 0;
    CurrencyManager* coins = CurrencyManager::Instance;
    if (!coins) return;
    if (escaped) Credit(*coins, Earnings);
    else insuranceCredited = Credit(*coins, InsurancePaid);
}

void FlightEconomy::Revive() {
    CurrencyManager* coins = CurrencyManager::Instance;
    // Only what was actually credited is taken back; the coin cap may have credited less.
    if (InsurancePaid > 0 && insuranceCredited > 0 && coins && coins->currentMoney >= insuranceCredited) {
        coins->currentMoney -= insuranceCredited;
        coins->SaveMoney();
    }
    InsurancePaid = 0;
    insuranceCredited = 0;
    Escaped = false;
    Settled = false;
    CancelActions();
    ScheduleEvent();
    AnalyticsManager::ResumeFlight();
}

bool FlightEconomy::DoubleSettlementReward() {
    if (!CanDoubleSettlement()) return false;
    int before = Earnings;
    Earnings = SaturatingSum(2 * static_cast<int64_t>(Earnings));
    SettlementDoubled = true;
    if (CurrencyManager* coins = CurrencyManager::Instance) coins->AddMoney(Earnings - before);
    return true;
}

void FlightEconomy::ScheduleEvent() {
    int route = std::clamp(Route, 0, FlightRules::RouteCount() - 1);
    float metres = Metres();
    const FlightRules::Table::Route& record = FlightRules::RouteAt(route);
    float spacing = engine::Random::Range(record.intervalMin, record.intervalMax);
    nextEventDistance = metres + spacing * FlightRules::IntervalScale(route, metres);
}

void FlightEconomy::Impact() {
    JumpProgress = 0.0f;
    jumpHeld = false;
    ++impactVersion;
    if (!searching || searchImpactProtected) return;
    float resistance = FlightRules::SearchInterruptionResistance();
    if (resistance >= 1.0f || engine::Random::Value() < resistance) searchImpactProtected = true;
    else CancelSearch(nullptr);
}

void FlightEconomy::CancelSearch(FlightBaggage* bag) {
    if (bag && bag != searching.Get()) return;
    searching = nullptr;
    searchImpactProtected = false;
    SearchProgress = 0.0f;
}

void FlightEconomy::ClearHeldItem() {
    HeldItem = nullptr;
    HeldValue = 0;
    if (auto* model = heldModel.Get())
        if (auto* s = scene()) s->Destroy(model);
    heldModel = nullptr;
}

void FlightEconomy::SetJumpHeld(bool held) {
    jumpHeld = held;
    if (!held) JumpProgress = 0.0f;
}

void FlightEconomy::CancelActions() {
    CancelSearch(nullptr);
    JumpProgress = 0.0f;
    jumpHeld = false;
}

} // namespace game
