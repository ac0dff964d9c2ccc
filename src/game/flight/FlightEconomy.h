#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "game/cabin/FlightBaggage.h"
#include "game/flight/FleetUpgrade.h"
#include "game/flight/FlightEvent.h"
#include <array>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class CabinPassenger;
class FlightInterface;
class FlightItem;

// The per-flight money ledger: the route flown, the ticket, the flight's earnings and its
// settlement, fleet upgrades between flights, the revive and the double reward. It also carries
// the cabin actions (held item, search, jump, event schedule).
class FlightEconomy : public engine::Component {
public:
    static inline FlightEconomy* Instance = nullptr;
    static constexpr int MaxCoins = 2147483647;

    // ---- ledger ----
    int Route = 0;
    int Earnings = 0;
    // Raised with the increase whenever AddEarnings raises Earnings.
    engine::Event<int> EarningsAdded;
    // Insurance refund paid at a crash settlement; 0 otherwise.
    int InsurancePaid = 0;
    bool SettlementDoubled = false;
    // A route has been paid for in this scene load; never cleared again.
    bool Active = false;
    bool Escaped = false;
    bool IsTutorialFlight = false;
    bool Settled = false;
    // This flight's tally by FlightEvent kind: rewards paid, and events dispatched (fires, ice,
    // scenarios and helicopters from the schedule, passenger demands); the balance simulator
    // reads them. Cleared when a route begins.
    std::array<int, 10> Paid{};
    std::array<int, 10> Dispatched{};
    engine::Ref<FlightInterface> View;

    // ---- cabin actions ----
    FlightItem* HeldItem = nullptr;
    int HeldValue = 0;
    engine::Ref<engine::GameObject> heldModel;
    engine::Ref<FlightBaggage> searching;
    float SearchProgress = 0.0f;
    bool searchImpactProtected = false;
    float JumpProgress = 0.0f;
    bool jumpHeld = false;
    float nextEventDistance = 0.0f;
    float NextDemandDistance = 0.0f;
    // Number of impacts taken in this scene load.
    int impactVersion = 0;
    // impactVersion when the last route scenario was dispatched.
    int scenarioImpactVersion = 0;

    // Active, not settled, and the game controller has a flight prepared and not ended.
    bool IsPlaying() const;
    int Ticket() const;
    int Profit() const { return Earnings - Ticket(); }
    float Metres() const;
    bool CanDoubleSettlement() const;
    FlightBaggage* SearchingBaggage() const { return searching.Get(); }
    bool SearchProtectedFromImpact() const { return searching && searchImpactProtected; }
    engine::GameObject* HeldModel() const { return heldModel.Get(); }
    // The flight runs and the local player stands in the parachute zone.
    bool InJumpZone() const;
    // The bag the player is aiming at, if the tutorial (when there is one) lets it be searched.
    FlightBaggage* SearchTarget() const;

    // Pays the ticket and begins the route; false (nothing changed) when refused.
    bool BeginRoute(int route, bool reportSelectionClick);
    // The lever was pulled: schedules the first event and passenger demand.
    void FlightStarted();
    // Pays the reward of an event kind while a flight is running.
    void Award(FlightEvent type);
    void AddEarnings(int value);
    // A route scenario ended; pays it when no impact happened since it was dispatched.
    void CompleteEncounter(int scenario);
    // Buys the next level of an upgrade; false (nothing changed) when refused.
    bool Upgrade(FleetUpgrade type);
    // Settles the flight once: the earnings on an escape, the insurance refund after a crash.
    void Settle(bool escaped);
    // Undoes a crash's settlement: takes back the refund when the balance covers it.
    void Revive();
    bool DoubleSettlementReward();

    void ScheduleEvent();
    // Carries out a flight event drawn by the schedule.
    void Dispatch(FlightEvent type);
    // Asks passengers for food and drink at every demand mark passed.
    void UpdatePassengerDemands();
    bool CanSearch(FlightBaggage* bag) const;
    // Starts (or keeps) searching a bag; false when it cannot be searched now.
    bool StartSearch(FlightBaggage* bag);
    // What a finished search yields for a draw v in [0, 1]: a fire hazard, a disturbed passenger,
    // junk, or (from 0.12 up) an item drawn from the route's loot.
    void ApplySearchOutcome(float v);
    void Impact();
    void CancelSearch(FlightBaggage* bag = nullptr);
    // Takes a found item in hand (dropping whatever was held).
    void Hold(FlightItem* item);
    // A dropped item picked up again, with the worth it had.
    void PickupItem(FlightItem* item, int value, engine::GameObject* model);
    // Uses the held item on a passenger: a prank, or food handed over; false when refused.
    bool UseItem(CabinPassenger* passenger);
    // Turns the held valuable into earnings.
    void Confiscate();
    // Puts the held item on the cabin floor in front of the player.
    void DropItem();
    void ClearHeldItem();
    void SetJumpHeld(bool held);
    void CancelActions();

    // Shown when a search finds a fire hazard / nothing of use.
    static constexpr const char* SearchFireText = "翻找发现火灾隐患！";
    static constexpr const char* SearchJunkText = "只有无用杂物。";
    static constexpr const char* SearchDisturbanceName = "惊扰";

    int ExecutionOrder() const override { return 150; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static constexpr const char* LastRouteKey = "Tarv.LastRoute";

private:
    void AdvanceSearch(float dt);
    void AdvanceJump(float dt);
    // Fits the held model into the player's hand and shows its name.
    void FitHeldModel();
    // Reused scratch lists of the demand batches.
    std::vector<CabinPassenger*> demandCandidates;
    std::vector<CabinPassenger*> demandScratch;
    // Coins actually credited by the crash settlement (the coin cap can credit less).
    int insuranceCredited = 0;
};

} // namespace game
