#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "game/cabin/FlightBaggage.h"
#include "game/flight/FleetUpgrade.h"
#include "game/flight/FlightEvent.h"

namespace engine {
class GameObject;
}

namespace game {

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
    void Impact();
    void CancelSearch(FlightBaggage* bag = nullptr);
    void ClearHeldItem();
    void SetJumpHeld(bool held);
    void CancelActions();

    int ExecutionOrder() const override { return 150; }
    void Awake() override;
    void OnDestroy() override;

    static constexpr const char* LastRouteKey = "Tarv.LastRoute";

private:
    // Coins actually credited by the crash settlement (the coin cap can credit less).
    int insuranceCredited = 0;
};

} // namespace game
