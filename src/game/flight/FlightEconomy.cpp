/*
 * Keeps the money side of a flight and the local player's cabin actions. BeginRoute buys the
 * ticket and opens the flight, FlightStarted sets the first distances, and Update then dispatches
 * events and passenger demands by distance flown and advances the search and the parachute charge.
 * Awards and confiscated items only raise Earnings; the balance receives them in Settle, which
 * pays insurance instead when the player did not escape, and Revive can reopen that result.
 * HeldItem, HeldValue and heldModel describe one carried item and have to change together.
 */
#include "game/flight/FlightEconomy.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/bots/Bot.h"
#include "game/cabin/BaggageColor.h"
#include "game/cabin/CabinPassenger.h"
#include "game/cabin/DroppedFlightItem.h"
#include "game/cabin/FlightItem.h"
#include "game/cabin/FlightItemPoseBinding.h"
#include "game/cabin/FlightItemPresentation.h"
#include "game/cabin/FlightLoot.h"
#include "game/cabin/FlightSpawnCache.h"
#include "game/cabin/PreparedFlightItem.h"
#include "game/flight/FlightJumpZone.h"
#include "game/player/InteractionPoint.h"
#include "game/player/Player.h"
#include "game/tutorial/Tutorial.h"
#include "game/flight/FlightInterface.h"
#include "game/flight/EventManager.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/progression/CurrencyManager.h"
#include <algorithm>
#include <array>
#include <cstdint>

namespace game {

namespace {

// Declared early because ClearHeldItem uses it above its definition.
Player* LocalPlayer();

// Takes a 64-bit total so that callers can add or double before clamping without overflowing an
// int.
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
    // A stored route number outside the present table is pulled back to its nearest end.
    Route = std::clamp(engine::Prefs::GetInt(LastRouteKey, 0), 0, FlightRules::RouteCount() - 1);
    View = gameObject()->AddComponent<FlightInterface>();
    demandCandidates.reserve(64);
    demandScratch.reserve(64);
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

// Doubling is offered once, after an escape that earned something.
bool FlightEconomy::CanDoubleSettlement() const {
    return Active && Settled && Escaped && !SettlementDoubled && Earnings > 0 && CurrencyManager::Instance;
}

bool FlightEconomy::BeginRoute(int route, bool reportSelectionClick) {
    GameManager* gm = GameManager::Instance;
    // Every refusal comes before the first change, so a failed call costs nothing and leaves the
    // previous result as it was.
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
    Paid.fill(0);
    Dispatched.fill(0);
    Active = true;
    engine::Prefs::SetInt(LastRouteKey, route);
    engine::Prefs::Save();
    purchase.Commit();
    // Bags on inactive objects are refilled too.
    if (auto* s = scene())
        for (FlightBaggage* bag : s->FindObjectsOfType<FlightBaggage>(true)) bag->ResetSearches();
    ScheduleEvent();
    AnalyticsManager::TrackRouteSelected(route, ticket, reportSelectionClick);
    return true;
}

// Distances are taken again here because the ones set in BeginRoute date from before the flight.
// The first demand is due one full interval on.
void FlightEconomy::FlightStarted() {
    if (!Active) return;
    ScheduleEvent();
    NextDemandDistance = Metres() + FlightRules::RouteAt(Route).demandInterval;
    AnalyticsManager::TrackFlightStarted();
}

void FlightEconomy::Award(FlightEvent type) {
    ScenarioManager* timeline = ScenarioManager::Instance;
    if (!IsPlaying() || !timeline || !timeline->FlightActive) return;
    // The bounds check protects the counter array; the reward below is still worked out for a type
    // outside it.
    if (const auto k = static_cast<size_t>(type); k < Paid.size()) ++Paid[k];
    AddEarnings(FlightRules::Reward(Route, type, Metres()));
}

void FlightEconomy::AddEarnings(int value) {
    int before = Earnings;
    Earnings = SaturatingSum(static_cast<int64_t>(Earnings) + value);
    // Listeners get the amount really added after the clamp, and hear nothing when the total did
    // not rise.
    if (Earnings > before) EarningsAdded.Invoke(Earnings - before);
}

void FlightEconomy::CompleteEncounter(int scenario) {
    // Dispatch notes impactVersion when a scenario starts, and each impact raises it. If it was 3
    // at the start and a strike makes it 4, the numbers differ and the encounter pays nothing.
    if (scenario < 0 || scenario > 4 || impactVersion != scenarioImpactVersion) return;
    ScenarioManager* timeline = ScenarioManager::Instance;
    AnalyticsManager::ScenarioCompleted(scenario + 2, static_cast<int64_t>(timeline ? timeline->ScenariosStarted : 0));
    // Scenario numbers sit two below their event numbers, the reverse of the subtraction in
    // Dispatch.
    Award(static_cast<FlightEvent>(scenario + 2));
}

bool FlightEconomy::Upgrade(FleetUpgrade type) {
    int index = static_cast<int>(type);
    if (index < 0 || index >= FlightRules::UpgradeCount()) return false;
    GameManager* gm = GameManager::Instance;
    // Upgrades are refused once the game has started.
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
    // Settling happens once per flight, so a second call cannot pay again; Revive lifts this.
    if (!Active || Settled) return;
    Settled = true;
    Escaped = escaped;
    CancelActions();
    // An item still in the hand is destroyed without payment.
    ClearHeldItem();
    if (escaped) {
        InsurancePaid = 0;
    } else {
        // 5 % of the ticket per level, in whole coins: tickets are whole hundreds, so this is exact.
        int64_t refund = (5 * static_cast<int64_t>(FlightRules::Level(FleetUpgrade::Insurance)) * Ticket() + 50) / 100;
        // With level 2 and a ticket of 300 the refund is (5 * 2 * 300 + 50) / 100 = 30, which is
        // 10 % of the ticket.
        InsurancePaid = SaturatingSum(std::max<int64_t>(0, refund));
    }
    insuranceCredited = 0;
    CurrencyManager* coins = CurrencyManager::Instance;
    // Without a currency manager the flight still counts as settled, but nothing is credited, and
    // insuranceCredited stays 0 so that Revive takes nothing back.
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
    // Earnings are left alone, so the flight goes on with what it had gathered. Clearing Settled
    // is what lets IsPlaying become true again.
    InsurancePaid = 0;
    insuranceCredited = 0;
    Escaped = false;
    Settled = false;
    CancelActions();
    if (auto* s = scene())
        for (BaggageColor* bag : s->FindObjectsOfType<BaggageColor>(true)) bag->ReturnToPos();
    // Measures a new gap from the present distance in place of the one set before the crash.
    ScheduleEvent();
    AnalyticsManager::ResumeFlight();
}

bool FlightEconomy::DoubleSettlementReward() {
    if (!CanDoubleSettlement()) return false;
    int before = Earnings;
    Earnings = SaturatingSum(2 * static_cast<int64_t>(Earnings));
    SettlementDoubled = true;
    // Settle has already credited the single amount, so only the increase is added: earnings of
    // 500 become 1000 and another 500 is paid.
    if (CurrencyManager* coins = CurrencyManager::Instance) coins->AddMoney(Earnings - before);
    return true;
}

void FlightEconomy::ScheduleEvent() {
    int route = std::clamp(Route, 0, FlightRules::RouteCount() - 1);
    float metres = Metres();
    const FlightRules::Table::Route& record = FlightRules::RouteAt(route);
    float spacing = engine::Random::Range(record.intervalMin, record.intervalMax);
    // A shorter scale brings events closer: at 1000 m a draw of 400 with a scale of 0.5 makes the
    // next one due at 1200 m.
    nextEventDistance = metres + spacing * FlightRules::IntervalScale(route, metres);
}

void FlightEconomy::Impact() {
    JumpProgress = 0.0f;
    jumpHeld = false;
    // Raised even when no search is running, because CompleteEncounter uses it to tell whether a
    // scenario was flown without an impact.
    ++impactVersion;
    // A search that has withstood one impact ignores the later ones until it ends.
    if (!searching || searchImpactProtected) return;
    float resistance = FlightRules::SearchInterruptionResistance();
    // With a resistance of 0.3 a draw of 0.2 protects the search and 0.7 cancels it. At 1 or more
    // no draw is made, so full resistance does not depend on chance.
    if (resistance >= 1.0f || engine::Random::Value() < resistance) searchImpactProtected = true;
    else CancelSearch(nullptr);
}

// Null cancels whatever is being searched, while a given bag cancels only its own search, so a
// late call for an old bag cannot end a new one.
void FlightEconomy::CancelSearch(FlightBaggage* bag) {
    if (bag && bag != searching.Get()) return;
    searching = nullptr;
    searchImpactProtected = false;
    SearchProgress = 0.0f;
}

// Destroys the model, so code that hands it to another owner must empty heldModel first, as
// UseItem does for accepted food.
void FlightEconomy::ClearHeldItem() {
    FlightItemPresentation::HidePlayerName();
    HeldItem = nullptr;
    HeldValue = 0;
    if (auto* model = heldModel.Get())
        if (auto* s = scene()) s->Destroy(model);
    heldModel = nullptr;
    if (Player* player = LocalPlayer()) player->RefreshItemPose();
}

void FlightEconomy::SetJumpHeld(bool held) {
    jumpHeld = held;
    // Letting go loses the whole charge; it does not resume from where it stopped.
    if (!held) JumpProgress = 0.0f;
}

void FlightEconomy::CancelActions() {
    CancelSearch(nullptr);
    JumpProgress = 0.0f;
    jumpHeld = false;
}

// ---- cabin actions ------------------------------------------------------------------------

namespace {

// The cabin items' layer of the cabin scene: bags and dropped items.
constexpr int DroppedItemLayer = 10;

Player* LocalPlayer() {
    GameManager* gm = GameManager::Instance;
    return gm ? gm->localPlayer.Get() : nullptr;
}

bool TutorialRunning() { return Tutorial::Running(); }

bool TimelineActive() {
    ScenarioManager* timeline = ScenarioManager::Instance;
    return timeline && timeline->FlightActive;
}

void Notify(const char* message, float seconds) {
    if (GameManager* gm = GameManager::Instance) gm->Notification(message, seconds);
}

// Belongs to a character or another loose item, which a dropped item must not land on.
bool IsMovingThing(const engine::Collider* c) {
    // The search goes up through the parents, so a collider on a limb or another child part counts
    // as well.
    const engine::GameObject* g = c->gameObject();
    return g->GetComponentInParent<Player>() || g->GetComponentInParent<Bot>() ||
           g->GetComponentInParent<CabinPassenger>() || g->GetComponentInParent<DroppedFlightItem>();
}

} // namespace

bool FlightEconomy::InJumpZone() const {
    FlightJumpZone* zone = FlightJumpZone::Instance;
    Player* player = LocalPlayer();
    return TimelineActive() && zone && player && zone->Contains(player);
}

FlightBaggage* FlightEconomy::SearchTarget() const {
    Player* player = LocalPlayer();
    InteractionPoint* point = player ? player->CurrentInteraction.Get() : nullptr;
    if (!point || point->Type != InteractableType::Bag) return nullptr;
    FlightBaggage* bag = point->GetComponent<FlightBaggage>();
    // During the tutorial a bag it does not allow is treated as if none were in reach.
    if (Tutorial* tutorial = Tutorial::Instance; bag && tutorial && !tutorial->AllowsSearch(bag)) return nullptr;
    return bag;
}

void FlightEconomy::Update() {
    GameManager* gm = GameManager::Instance;
    // A pause resets the search and the charge instead of holding them, and the jump button has to
    // be reported as held again.
    if (!IsPlaying() || (gm && gm->IsExitPaused()) || engine::Time::TimeScale() <= 0.0f) {
        CancelSearch(nullptr);
        JumpProgress = 0.0f;
        jumpHeld = false;
        return;
    }
    if (!LocalPlayer()) return;
    if (!TutorialRunning()) {
        UpdatePassengerDemands();
        // Events are due by distance, not by time.
        if (TimelineActive() && Metres() >= nextEventDistance) {
            // Not null, since TimelineActive has just checked it.
            ScenarioManager* timeline = ScenarioManager::Instance;
            if (timeline->CurrentScenario < 0)
                Dispatch(static_cast<FlightEvent>(FlightRules::PickEvent(Route, Metres(), engine::Random::Value())));
            // An event due while a route scenario runs is skipped, not postponed.
            ScheduleEvent();
        }
    }
    float dt = engine::Time::DeltaTime();
    AdvanceSearch(dt);
    AdvanceJump(dt);
}

void FlightEconomy::Dispatch(FlightEvent type) {
    ScenarioManager* timeline = ScenarioManager::Instance;
    if (const auto k = static_cast<size_t>(type); k < Dispatched.size()) ++Dispatched[k];
    switch (type) {
    case FlightEvent::Fire:
        if (timeline) timeline->TriggerRandomFires(1);
        break;
    case FlightEvent::Ice:
        if (timeline) timeline->TriggerRandomIce(1);
        break;
    case FlightEvent::Helicopter:
        if (EventManager* events = EventManager::Instance) events->TriggerHelicopter(true);
        break;
    case FlightEvent::Volcano:
    case FlightEvent::Storm:
    case FlightEvent::Birds:
    case FlightEvent::Buildings:
    case FlightEvent::Canyon:
        // Subtracting 2 turns the event number into the scenario number: event 4 starts scenario
        // 2, and CompleteEncounter adds the 2 again to pay it.
        if (timeline) timeline->StartRouteScenario(static_cast<int>(type) - 2);
        // Noted after the start call returns, so an impact during that call does not cost the
        // reward.
        scenarioImpactVersion = impactVersion;
        break;
    default:
        break;
    }
}

void FlightEconomy::UpdatePassengerDemands() {
    if (!TimelineActive()) return;
    const FlightRulesTable::Route& rules = FlightRules::RouteAt(Route);
    const float interval = rules.demandInterval;
    // Without a positive step the loop below would never move past the current distance.
    if (interval <= 0.0f) return;
    const float metres = Metres();
    engine::Scene* s = scene();
    // Catches up when one frame passes several marks: with an interval of 500, a mark at 1000 and
    // 1600 m flown, batches run for 1000 and 1500 and the next mark is 2000.
    while (NextDemandDistance <= metres) {
        NextDemandDistance += interval;
        // The list is rebuilt for each mark, so CanRequestNeed is asked again after an earlier
        // batch has made its requests.
        demandCandidates.clear();
        demandScratch.clear();
        if (s) s->FindObjectsOfType<CabinPassenger>(demandScratch);
        for (CabinPassenger* p : demandScratch)
            if (p->CanRequestNeed()) demandCandidates.push_back(p);
        // The upper limit is excluded, hence the + 1: a maximum of 3 gives 1, 2 or 3 requests, and
        // a maximum of 0 still gives 1.
        int n = engine::Random::Range(1, std::max(1, rules.demandBatchMax) + 1);
        for (int i = 0; i < n && !demandCandidates.empty(); ++i) {
            int k = engine::Random::Range(0, static_cast<int>(demandCandidates.size()));
            CabinPassenger* chosen = demandCandidates[static_cast<size_t>(k)];
            // Removing the chosen passenger prevents a second request to the same one in this
            // batch.
            demandCandidates.erase(demandCandidates.begin() + k);
            chosen->RequestNeed(engine::Random::Value() < 0.5f ? PassengerNeed::Food : PassengerNeed::Drink);
            ++Dispatched[static_cast<size_t>(FlightEvent::Passenger)];
        }
    }
}

bool FlightEconomy::CanSearch(FlightBaggage* bag) const {
    GameManager* gm = GameManager::Instance;
    if (!IsPlaying() || !gm || gm->IsExitPaused() || engine::Time::TimeScale() <= 0.0f || !TimelineActive()) return false;
    Player* player = LocalPlayer();
    // Searching needs a standing player with both hands free of items and tools.
    if (!player || player->isRagdolled || player->isSitting || player->IsGunner() || HeldItem || player->hasHammer ||
        player->hasExtinguisher)
        return false;
    if (!bag || bag->Remaining <= 0 || !FlightLoot::HasAvailable(Route)) return false;
    // The bag must still be the player's current interaction. AdvanceSearch asks this each frame,
    // so turning to something else ends the search.
    return bag == SearchTarget();
}

bool FlightEconomy::StartSearch(FlightBaggage* bag) {
    if (!CanSearch(bag)) return false;
    // Calling again for the same bag succeeds and keeps the progress made so far.
    if (bag == searching.Get()) return true;
    searching = bag;
    searchImpactProtected = false;
    SearchProgress = 0.0f;
    return true;
}

void FlightEconomy::AdvanceSearch(float dt) {
    FlightBaggage* bag = searching.Get();
    if (!bag) {
        // An unset reference means no search. One that is set but gives no bag means the bag is
        // gone, so the leftover progress is cleared.
        if (searching == nullptr) return;
        CancelSearch(nullptr);
        return;
    }
    if (!CanSearch(bag)) {
        CancelSearch(nullptr);
        return;
    }
    // Progress runs from 0 to 1: if SearchSeconds were 2, a frame of 0.02 s would add 0.01.
    SearchProgress += dt / FlightRules::SearchSeconds;
    if (SearchProgress < 1.0f) return;
    // The search is closed before its outcome, so an impact or a new item that follows finds no
    // search running.
    CancelSearch(nullptr);
    if (Tutorial* tutorial = Tutorial::Instance; tutorial && tutorial->isTutorial) {
        // The tutorial decides the reward, without chance. It is checked before Consume so that a
        // missing reward does not use up the bag.
        FlightItem* reward = tutorial->SearchReward(bag);
        if (!reward) {
            Notify(Tutorial::MissingItemText, 2.0f);
            return;
        }
        if (!bag->Consume()) return;
        Hold(reward);
        // Passes HeldItem rather than reward, because Hold may have failed to produce a model and
        // left the hand empty.
        tutorial->SearchCompleted(HeldItem);
        return;
    }
    if (!bag->Consume()) return;
    ApplySearchOutcome(engine::Random::Value());
}

// Splits one draw from 0 to 1: 4 % fire, 4 % disturbance, 4 % junk and the remaining 88 % an item.
// For example 0.05 is a disturbance and 0.5 an item.
void FlightEconomy::ApplySearchOutcome(float v) {
    if (v < 0.04f) {
        if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->TriggerRandomFires(1);
        Notify(SearchFireText, 2.0f);
    } else if (v < 0.08f) {
        // With nobody on board the disturbance startles no one; the search is used all the same.
        if (engine::Scene* s = scene())
            if (CabinPassenger* p = s->FindObjectOfType<CabinPassenger>()) p->StartPrank(SearchDisturbanceName);
    } else if (v < 0.12f) {
        Notify(SearchJunkText, 2.0f);
    } else {
        // A fresh draw is needed, since v is known to be at least 0.12 here and would never reach
        // the lowest part of the loot range.
        Hold(FlightLoot::Pick(Route, engine::Random::Value()));
    }
}

void FlightEconomy::AdvanceJump(float dt) {
    Player* player = LocalPlayer();
    const Tutorial* tutorial = Tutorial::Instance;
    bool charging = jumpHeld && InJumpZone() && (!tutorial || tutorial->AllowsParachutePreparation()) && player &&
                    !player->isRagdolled && !player->isSitting && TimelineActive();
    // Any condition that fails, such as stepping out of the zone or falling over, sends the charge
    // back to zero.
    if (!charging) {
        JumpProgress = 0.0f;
        return;
    }
    // The lower limit keeps a jump time of zero from dividing by zero.
    JumpProgress += dt / std::max(0.001f, FlightRules::JumpSeconds());
    if (JumpProgress < 1.0f) return;
    CancelSearch(nullptr);
    JumpProgress = 0.0f;
    jumpHeld = false;
    // A jump that completes the tutorial lesson ends here, without an escape or the end of the
    // game.
    if (Tutorial* t = Tutorial::Instance; t && t->CompleteParachuteLesson()) return;
    // Set before FinishGame so that anything reading it during that call sees the escape.
    Escaped = true;
    if (GameManager* gm = GameManager::Instance) gm->FinishGame(true);
}

void FlightEconomy::Hold(FlightItem* item) {
    if (!item) return;
    FlightItemCatalog* catalog = FlightLoot::Catalog();
    engine::GameObject* prototype = catalog ? catalog->Pick(item->Name) : nullptr;
    // The checks up to here come before the hands are emptied, so an item without a template
    // leaves the present one in place.
    if (!prototype) return;
    Player* player = LocalPlayer();
    if (!player) return;
    // Searching needs empty hands, so this only guards against a caller that did not check.
    DropItem();
    HeldItem = item;
    HeldValue = 0;
    if (item->Kind == FlightItemKind::Valuable) {
        // The catalogue's value range takes precedence over the item's own when it has an entry.
        const FlightItemCatalog::Entry* entry = catalog->Find(item->Name);
        int lo = std::max(0, entry ? entry->valueMin : item->ValueMin);
        int hi = std::max(lo, entry ? entry->valueMax : item->ValueMax);
        // Leaves room for the + 1 in the draw below, where the upper limit is excluded: a range of
        // 50 to 80 is drawn as Range(50, 81).
        if (hi == MaxCoins) hi = MaxCoins - 1;
        lo = std::min(lo, hi);
        HeldValue = engine::Random::Range(lo, hi + 1);
    }
    engine::GameObject* model = FlightSpawnCache::SpawnItem(prototype, player->ItemHand());
    // The item was recorded before its model existed, so a failure has to undo both fields.
    if (!model) {
        HeldItem = nullptr;
        HeldValue = 0;
        return;
    }
    model->SetName("Held_" + prototype->name());
    heldModel = model;
    FitHeldModel();
}

void FlightEconomy::FitHeldModel() {
    engine::GameObject* model = heldModel.Get();
    Player* player = LocalPlayer();
    if (!model || !player || !HeldItem) return;
    PreparedFlightItem::Ensure(model);
    player->RefreshItemPose();
    // A tick of zero seconds applies the new pose without advancing the animation, so the model is
    // bound to the hand where it now is.
    if (engine::Animator* animator = player->anim.Get()) animator->Tick(0.0f);
    FlightItemPresentation::Bind(model, player->ItemHand(), HeldItem->Name, false);
}

// Takes over an existing model with its known value, so picking an item up again does not draw a
// new price. With something already in hand the call does nothing.
void FlightEconomy::PickupItem(FlightItem* item, int value, engine::GameObject* model) {
    if (HeldItem || !model || !item) return;
    HeldItem = item;
    HeldValue = value;
    heldModel = model;
    // DropItem switched this off when the item was put down.
    if (auto* binding = model->GetComponent<FlightItemPoseBinding>()) binding->SetEnabled(true);
    FitHeldModel();
}

bool FlightEconomy::UseItem(CabinPassenger* passenger) {
    // A false result means the item was not used and stays in the hand.
    if (!IsPlaying() || !HeldItem || !passenger) return false;
    FlightItem* item = HeldItem;
    switch (item->Kind) {
    case FlightItemKind::Prank: {
        passenger->StartPrank(item->Name);
        FlightItemCatalog* catalog = FlightLoot::Catalog();
        const FlightItemCatalog::Entry* entry = catalog ? catalog->Find(item->Name) : nullptr;
        ScenarioManager* timeline = ScenarioManager::Instance;
        engine::AudioSource* sound = timeline ? timeline->explosion.Get() : nullptr;
        if (entry && entry->playExplosionSound && sound && sound->clip && sound->IsActiveAndEnabled()) {
            sound->transform()->SetPosition(passenger->transform()->position());
            sound->PlayOneShot(sound->clip);
        }
        // The prank's effect outlives the model.
        if (engine::GameObject* model = heldModel.Get()) {
            // The effects are detached at their world pose before ClearHeldItem destroys the
            // model. They are started explicitly because the held state had stopped and cleared
            // them, and each is removed after 4 seconds.
            std::vector<engine::ParticleSystem*> effects;
            model->GetComponentsInChildren<engine::ParticleSystem>(effects, true);
            for (engine::ParticleSystem* fx : effects) {
                fx->transform()->SetParent(nullptr, true);
                fx->gameObject()->SetActive(true);
                fx->Play(true);
                if (engine::Scene* s = scene()) s->Destroy(fx->gameObject(), 4.0f);
            }
        }
        break;
    }
    case FlightItemKind::Food:
        // Food that is refused stays in the hand.
        if (!passenger->ReceiveFood(item, heldModel.Get())) return false;
        // The passenger owns the model now.
        heldModel = nullptr;
        break;
    // Valuables are turned into earnings through Confiscate and cannot be given away.
    case FlightItemKind::Valuable:
    default:
        return false;
    }
    ClearHeldItem();
    return true;
}

void FlightEconomy::Confiscate() {
    if (!IsPlaying() || !HeldItem || HeldItem->Kind != FlightItemKind::Valuable) return;
    // The reward is worked out first, because ClearHeldItem resets HeldValue to 0.
    AddEarnings(FlightRules::ConfiscationReward(Route, HeldValue, Metres()));
    if (Tutorial* tutorial = Tutorial::Instance) tutorial->ItemConfiscated();
    ClearHeldItem();
}

void FlightEconomy::DropItem() {
    Player* player = LocalPlayer();
    engine::GameObject* model = heldModel.Get();
    engine::Scene* s = scene();
    // If the item cannot be put down, for instance because play has ended, it is destroyed rather
    // than left in the hand.
    if (!HeldItem || !model || !IsPlaying() || !player || !s) {
        ClearHeldItem();
        return;
    }
    engine::Transform* self = player->transform();
    engine::Vec3 up(0.0f, 1.0f, 0.0f);
    engine::Vec3 f = self->forward();
    f.y = 0.0f;
    // Looking straight up or down leaves no horizontal direction; the zero vector then drops the
    // item at the player's own position.
    f = glm::length(f) < 0.00001f ? engine::Vec3(0.0f) : glm::normalize(f);

    std::array<engine::RaycastHit, 16> hits{};
    // The ray starts 0.8 above the player's position and 0.5 ahead, so its length of 3 reaches 2.2
    // below that position.
    engine::Vec3 origin = self->position() + up * 0.8f + f * 0.5f;
    int n = engine::Physics::RaycastNonAlloc(origin, -up, hits, 3.0f, engine::Physics::AllLayers,
                                             engine::QueryTriggerInteraction::Ignore);
    // Sorting by distance makes the first acceptable hit below the highest surface under the ray.
    // Only the first n entries are filled.
    std::sort(hits.begin(), hits.begin() + n,
              [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
    // Used when no hit qualifies.
    engine::Vec3 point = self->position() + f * 0.35f;
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& h = hits[static_cast<size_t>(i)];
        // A normal with y of at least 0.5 leans no more than 60 degrees from upright, which rules
        // out walls and steep faces.
        if (h.collider && h.normal.y >= 0.5f && !IsMovingThing(h.collider)) {
            point = h.point;
            break;
        }
    }

    // The dropped object becomes a child of the cabin so that it moves along with it.
    engine::Transform* cabin = nullptr;
    if (FlightJumpZone* zone = FlightJumpZone::Instance) cabin = zone->transform()->Parent();
    else if (ScenarioManager* timeline = ScenarioManager::Instance) cabin = timeline->transform();

    const std::string itemName = HeldItem->Name;
    engine::GameObject* dropped = s->CreateObject("Dropped_" + itemName);
    dropped->SetLayer(DroppedItemLayer);
    dropped->transform()->SetPosition(point + up * 0.12f);
    if (cabin) dropped->transform()->SetParent(cabin, true);

    FlightItemPresentation::HidePlayerName();
    if (auto* binding = model->GetComponent<FlightItemPoseBinding>()) binding->SetEnabled(false);
    model->transform()->SetParent(dropped->transform(), true);

    // The model's drawn box, with its bottom put on the new object's origin.
    std::vector<engine::MeshRenderer*> meshes;
    model->GetComponentsInChildren<engine::MeshRenderer>(meshes, false);
    // Stands in when the model has no active mesh; the first real box replaces it, so it does not
    // enlarge the result.
    engine::Bounds box(model->transform()->position(), engine::Vec3(0.15f));
    bool first = true;
    for (engine::MeshRenderer* m : meshes) {
        engine::MeshRenderer::Bounds b = m->WorldBounds();
        // This constructor takes the full size, while the mesh gives half sizes, hence the
        // doubling.
        engine::Bounds wb(b.center, b.extents * 2.0f);
        if (first) box = wb;
        else box.Encapsulate(wb);
        first = false;
    }
    engine::Vec3 base = dropped->transform()->position();
    // The offset leads from the box's centre to a point half its height above the base. With a
    // base y of 0.2, a half height of 0.1 and a centre at 1.5 it is 0.2 + 0.1 - 1.5 = -1.2.
    model->transform()->Translate(base + up * box.extents.y - box.center);

    // Keeps a flat or tiny item from getting a collider too thin to rest on the floor.
    engine::Vec3 size = glm::max(box.size(), engine::Vec3(0.08f));
    auto* collider = dropped->AddComponent<engine::BoxCollider>(size, up * box.extents.y);
    dropped->AddComponent<DroppedFlightItem>()->Initialize(HeldItem, HeldValue, model);
    dropped->AddComponent<InteractionPoint>()->Type = InteractableType::DroppedItem;
    auto* body = dropped->AddComponent<engine::Rigidbody>();
    body->SetMass(0.3f);
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
    body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    std::vector<engine::Collider*> own;
    player->gameObject()->GetComponentsInChildren<engine::Collider>(own, true);
    // The item lands close to the player, so their colliders are told to ignore each other and
    // neither pushes the other away.
    for (engine::Collider* c : own) engine::Physics::IgnoreCollision(collider, c, true);

    // The fields are emptied by hand because ClearHeldItem would destroy the model that now
    // belongs to the dropped object.
    HeldItem = nullptr;
    HeldValue = 0;
    heldModel = nullptr;
    player->RefreshItemPose();
}

} // namespace game
