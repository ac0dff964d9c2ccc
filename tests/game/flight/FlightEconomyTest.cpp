/*
 * Checks the flight ledger: ticket payment, earnings in flight, fleet upgrades, and settlement
 * with insurance, doubling and revival. Stored preferences are written before Load, because the
 * scene it builds reads them, and Load also sets the coin balance. BeginRoute charges the ticket,
 * RPC_Gamestart prepares the flight and StartFlight sets it running; Fly brings a test to the
 * running state in one call. Settle then closes the ledger and moves coins, after which an escape
 * can be doubled or a crash revived.
 */
#include "FlightFixture.h"
#include "game/cabin/FlightSpawnCache.h"
#include "game/flight/FlightInterface.h"
#include <vector>

using game::FleetUpgrade;
using game::FlightEvent;

namespace {

class FlightEconomyTest : public FlightFixture {};

TEST_F(FlightEconomyTest, CreationAddsTheInterfaceAndSpawnCache) {
    Load(0, false);
    ASSERT_NE(Economy(), nullptr);
    EXPECT_TRUE(Economy()->View);
    // The view must point back at this same ledger, not merely exist.
    EXPECT_EQ(Economy()->View->economy.Get(), Economy());
    EXPECT_NE(Economy()->GetComponent<game::FlightSpawnCache>(), nullptr);
}

TEST_F(FlightEconomyTest, StoredLastRouteIsClamped) {
    struct Case { int stored; int route; };
    for (Case c : std::vector<Case>{{9, 5}, {-3, 0}, {2, 2}}) {
        // Written before Load, since the route is read while the scene starts. Valid routes are 0
        // to 5, so 9 becomes 5 and -3 becomes 0.
        engine::Prefs::SetInt(game::FlightEconomy::LastRouteKey, c.stored);
        Load(0, false);
        EXPECT_EQ(Economy()->Route, c.route) << c.stored;
    }
}

TEST_F(FlightEconomyTest, BeginRoutePaysTheTicketOnce) {
    // Exactly the price of route 5, so the balance drops to 0 and a second charge would show.
    Load(20000, false);
    EXPECT_TRUE(Economy()->BeginRoute(5, true));
    EXPECT_EQ(Coins()->currentMoney, 0);
    EXPECT_EQ(engine::Prefs::GetInt(game::CurrencyManager::MoneyKey), 0);
    EXPECT_EQ(engine::Prefs::GetInt(game::FlightEconomy::LastRouteKey), 5);
    EXPECT_TRUE(Economy()->Active);
    EXPECT_EQ(Economy()->Ticket(), 20000);
    // With no earnings yet, the profit is the ticket alone, counted as a loss.
    EXPECT_EQ(Economy()->Profit(), -20000);
    // The first event distance is drawn at random, so only its range can be checked.
    EXPECT_GE(Economy()->nextEventDistance, 690.0f);
    EXPECT_LE(Economy()->nextEventDistance, 935.0f);
    // A second route in the same scene load is refused and charges nothing.
    EXPECT_FALSE(Economy()->BeginRoute(0, true));
    EXPECT_EQ(Economy()->Route, 5);
}

TEST_F(FlightEconomyTest, BeginRouteRefusals) {
    // One coin short of the 20000 ticket, which tests the edge of the balance check.
    Load(19999, false);
    EXPECT_FALSE(Economy()->BeginRoute(5, true));  // balance below the ticket
    EXPECT_FALSE(Economy()->BeginRoute(6, true));  // no such route
    EXPECT_FALSE(Economy()->BeginRoute(-1, true));
    EXPECT_FALSE(Economy()->Active);
    EXPECT_EQ(Coins()->currentMoney, 19999);
    // The last route is stored only when a route really begins, so a refusal leaves no key behind.
    EXPECT_FALSE(engine::Prefs::HasKey(game::FlightEconomy::LastRouteKey));
    // The refusals left the ledger free to begin a route it can pay.
    EXPECT_TRUE(Economy()->BeginRoute(4, false));
    EXPECT_EQ(Coins()->currentMoney, 19999 - 13000);
}

TEST_F(FlightEconomyTest, BeginRouteNeedsTheControllerAndCoins) {
    // A ledger with no game manager beside it: BeginRoute must refuse instead of following a null
    // controller.
    engine.RegisterScene(0, "Bare", [](engine::Scene& s) { s.CreateObject("Ledger")->AddComponent<game::FlightEconomy>(); });
    engine.LoadSceneNow(0);
    EXPECT_FALSE(Economy()->BeginRoute(0, true));
    // Here the controller exists but there is no coin component, so nothing can be charged and
    // both calls refuse.
    engine.RegisterScene(1, "NoCoins", [](engine::Scene& s) { s.CreateObject("GameManager")->AddComponent<game::GameManager>(); });
    engine.LoadSceneNow(1);
    EXPECT_FALSE(Economy()->BeginRoute(0, true));
    EXPECT_FALSE(Economy()->Upgrade(FleetUpgrade::Wings));
}

TEST_F(FlightEconomyTest, AwardPaysOnlyDuringARunningFlight) {
    Load(3900);
    ASSERT_TRUE(Economy()->BeginRoute(2, true));
    // Award checks more than an active route: the ticket is paid here, yet nothing is earned until
    // StartFlight.
    Economy()->Award(FlightEvent::Fire); // before the flight is prepared
    Game()->RPC_Gamestart();
    Economy()->Award(FlightEvent::Fire); // before the lever
    EXPECT_EQ(Economy()->Earnings, 0);
    Timeline()->StartFlight();
    std::vector<int> gains;
    Economy()->EarningsAdded.AddListener([&](int amount) { gains.push_back(amount); });
    Economy()->Award(FlightEvent::Fire);
    EXPECT_EQ(Economy()->Earnings, 120); // 40 × 3 at stage 1
    // 1200 / 15 sets the clock to 80 s, late enough in the flight for the same event to pay 137
    // instead of 120.
    Timeline()->FlightTime = 1200.0f / 15.0f;
    Economy()->Award(FlightEvent::Fire);
    EXPECT_EQ(Economy()->Earnings, 120 + 137);
    EXPECT_EQ(gains, (std::vector<int>{120, 137}));
    Economy()->Settle(true);
    Economy()->Award(FlightEvent::Fire); // after settlement
    EXPECT_EQ(Economy()->Earnings, 257);
}

TEST_F(FlightEconomyTest, EarningsSaturateAndOnlyRisesAreAnnounced) {
    Load(0, false);
    std::vector<int> gains;
    Economy()->EarningsAdded.AddListener([&](int amount) { gains.push_back(amount); });
    Economy()->AddEarnings(2147483000);
    Economy()->AddEarnings(5000);
    // The sum would be 2147488000, past the 32-bit limit, so it stops at 2147483647 and the
    // listener hears the real rise of 647, not 5000.
    EXPECT_EQ(Economy()->Earnings, 2147483647);
    // At the cap this adds nothing and the next call lowers the total, so neither is announced.
    Economy()->AddEarnings(10);
    Economy()->AddEarnings(-47);
    EXPECT_EQ(Economy()->Earnings, 2147483600);
    EXPECT_EQ(gains, (std::vector<int>{2147483000, 647}));
}

TEST_F(FlightEconomyTest, EncounterPaysOnlyWithoutImpactSinceDispatch) {
    Load(0);
    Fly(0);
    // Equal versions mean no impact since the scenario was dispatched; setting them by hand stands
    // for a dispatch.
    Economy()->scenarioImpactVersion = Economy()->impactVersion;
    Economy()->CompleteEncounter(0);
    EXPECT_EQ(Economy()->Earnings, 60);
    // Raises only impactVersion, so the two versions differ and the next encounter pays nothing.
    Economy()->Impact();
    Economy()->CompleteEncounter(1);
    EXPECT_EQ(Economy()->Earnings, 60);
    // The versions match again, so the refusals that follow come from the scenario number and not
    // from an impact.
    Economy()->scenarioImpactVersion = Economy()->impactVersion;
    Economy()->CompleteEncounter(5); // icing is never rewarded
    Economy()->CompleteEncounter(-1);
    EXPECT_EQ(Economy()->Earnings, 60);
}

TEST_F(FlightEconomyTest, UpgradeBuysTheNextLevel) {
    Load(2000, false);
    EXPECT_TRUE(Economy()->Upgrade(FleetUpgrade::Wings));
    // The first level costs 500 and the second 580, so 2000 goes to 1500 and then to 920. The
    // price depends on the stored level and must be asked for again after each purchase.
    EXPECT_EQ(Coins()->currentMoney, 1500);
    EXPECT_EQ(engine::Prefs::GetInt("Tarv.Fleet.1"), 1);
    EXPECT_EQ(game::FlightRules::UpgradeCost(FleetUpgrade::Wings), 580);
    EXPECT_TRUE(Economy()->Upgrade(FleetUpgrade::Wings));
    EXPECT_EQ(Coins()->currentMoney, 920);
    EXPECT_EQ(game::FlightRules::Level(FleetUpgrade::Wings), 2);
}

TEST_F(FlightEconomyTest, UpgradeRefusals) {
    // The level is stored before the scene loads, and 10 is the cap for racks.
    SetLevel(FleetUpgrade::Racks, 10);
    Load(100000, false);
    EXPECT_FALSE(Economy()->Upgrade(FleetUpgrade::Racks)); // at its cap
    // The upgrades are numbered 0 to 5, so 6 and -1 lie just outside and must be refused before
    // they are used for a price or a key.
    EXPECT_FALSE(Economy()->Upgrade(static_cast<FleetUpgrade>(6)));
    EXPECT_FALSE(Economy()->Upgrade(static_cast<FleetUpgrade>(-1)));
    Coins()->currentMoney = 299;
    EXPECT_FALSE(Economy()->Upgrade(FleetUpgrade::FireSystem)); // not enough coins
    EXPECT_EQ(Coins()->currentMoney, 299);
    EXPECT_EQ(game::FlightRules::Level(FleetUpgrade::FireSystem), 0);
    EXPECT_EQ(game::FlightRules::Level(FleetUpgrade::Racks), 10);

    // Not once a flight has been prepared.
    Coins()->currentMoney = 100000;
    ASSERT_TRUE(Economy()->BeginRoute(0, true));
    Game()->RPC_Gamestart();
    EXPECT_FALSE(Economy()->Upgrade(FleetUpgrade::FireSystem));
    // Route 0 has no ticket price, so an unchanged balance shows that the refused upgrade took
    // nothing.
    EXPECT_EQ(Coins()->currentMoney, 100000);
}

// Insurance sells up to level 16: every level from 10 on can still be bought, the 17th cannot.
TEST_F(FlightEconomyTest, InsuranceSellsUpToItsCapOf16) {
    SetLevel(FleetUpgrade::Insurance, 10);
    Load(100000000, false);
    for (int level = 10; level < 16; ++level) {
        SCOPED_TRACE(level);
        // Read before buying, because the purchase raises the level and with it the quoted price.
        const int cost = game::FlightRules::UpgradeCost(FleetUpgrade::Insurance);
        const int before = Coins()->currentMoney;
        ASSERT_TRUE(Economy()->Upgrade(FleetUpgrade::Insurance));
        EXPECT_EQ(Coins()->currentMoney, before - cost);
        EXPECT_EQ(game::FlightRules::Level(FleetUpgrade::Insurance), level + 1);
    }
    EXPECT_FALSE(Economy()->Upgrade(FleetUpgrade::Insurance));
    EXPECT_EQ(game::FlightRules::Level(FleetUpgrade::Insurance), 16);
}

TEST_F(FlightEconomyTest, EscapeSettlesOnceAndDoublesOnce) {
    // Just enough for the ticket of route 2, so the balance is 0 in flight and the later coins
    // come from settlement alone.
    Load(3900);
    Fly(2);
    Economy()->AddEarnings(1500);
    Economy()->Settle(true);
    EXPECT_EQ(Coins()->currentMoney, 1500);
    // 1500 earned less the 3900 ticket.
    EXPECT_EQ(Economy()->Profit(), -2400);
    Economy()->Settle(true);
    // A later crash result cannot overturn the escape: the first settlement stands, and no
    // insurance is paid.
    Economy()->Settle(false);
    EXPECT_EQ(Coins()->currentMoney, 1500);
    EXPECT_TRUE(Economy()->Escaped);
    EXPECT_EQ(Economy()->InsurancePaid, 0);

    EXPECT_TRUE(Economy()->CanDoubleSettlement());
    // Doubling credits the 1500 once more, raising both earnings and balance to 3000.
    EXPECT_TRUE(Economy()->DoubleSettlementReward());
    EXPECT_EQ(Economy()->Earnings, 3000);
    EXPECT_EQ(Coins()->currentMoney, 3000);
    EXPECT_FALSE(Economy()->DoubleSettlementReward());
    EXPECT_EQ(Coins()->currentMoney, 3000);
}

TEST_F(FlightEconomyTest, CrashRefundsTheInsuredTicketAndCannotBeDoubled) {
    SetLevel(FleetUpgrade::Insurance, 4);
    Load(3900);
    Fly(2);
    Economy()->AddEarnings(500);
    Economy()->Settle(false);
    // At level 4 the insurance returns a fifth of the ticket: 3900 / 5 = 780. The 500 earned is
    // not paid out after a crash.
    EXPECT_EQ(Economy()->InsurancePaid, 780);
    EXPECT_EQ(Coins()->currentMoney, 780);
    EXPECT_EQ(780 - Economy()->Ticket(), -3120);
    EXPECT_FALSE(Economy()->CanDoubleSettlement());
    EXPECT_FALSE(Economy()->DoubleSettlementReward());
    EXPECT_EQ(Coins()->currentMoney, 780);
}

TEST_F(FlightEconomyTest, DoublingNothingIsRefused) {
    Load(0);
    Fly(0);
    Economy()->Settle(true);
    // The flight escaped, but with zero earnings there is nothing to double.
    EXPECT_FALSE(Economy()->DoubleSettlementReward());
}

TEST_F(FlightEconomyTest, ReviveTakesBackOnlyTheRefundCredited) {
    SetLevel(FleetUpgrade::Insurance, 4);
    Load(3900);
    Fly(2);
    Economy()->AddEarnings(700);
    Economy()->Settle(false);
    ASSERT_EQ(Coins()->currentMoney, 780);
    // Revive undoes the crash settlement: the 780 is taken back and the ledger reopens, while the
    // 700 earned in flight is kept.
    Economy()->Revive();
    EXPECT_EQ(Coins()->currentMoney, 0);
    EXPECT_EQ(Economy()->InsurancePaid, 0);
    EXPECT_FALSE(Economy()->Settled);
    EXPECT_EQ(Economy()->Earnings, 700);
    // The revived flight still pays its earnings on an escape.
    Economy()->Settle(true);
    // Only the earnings arrive. The refund taken back does not return, since an escape pays no
    // insurance.
    EXPECT_EQ(Coins()->currentMoney, 700);
}

TEST_F(FlightEconomyTest, ReviveKeepsTheRefundWhenTheBalanceNoLongerCoversIt) {
    SetLevel(FleetUpgrade::Insurance, 4);
    Load(3900);
    Fly(2);
    Economy()->Settle(false);
    // Stands for coins spent after the refund: 500 cannot cover 780, so Revive takes nothing at
    // all and the balance never goes negative.
    Coins()->currentMoney = 500;
    Economy()->Revive();
    EXPECT_EQ(Coins()->currentMoney, 500);
    EXPECT_EQ(Economy()->InsurancePaid, 0);
}

TEST_F(FlightEconomyTest, ReviveAtTheCoinCapTakesBackWhatWasCredited) {
    SetLevel(FleetUpgrade::Insurance, 4);
    Load(3900);
    Fly(2);
    // The balance sits 100 below the cap, so the 780 refund credits only 100.
    Coins()->currentMoney = 2147483547;
    Economy()->Settle(false);
    EXPECT_EQ(Economy()->InsurancePaid, 780);
    ASSERT_EQ(Coins()->currentMoney, 2147483647);
    Economy()->Revive();
    // Revive must subtract the 100 really credited. Taking the nominal 780 would leave 2147482867,
    // less than the player had before the crash.
    EXPECT_EQ(Coins()->currentMoney, 2147483547);
}

TEST_F(FlightEconomyTest, ReplayRequestBeginsTheRouteAtStart) {
    // The key holds the route number plus one, so 2 asks for route 1, whose ticket takes the whole
    // 1500.
    engine::Prefs::SetInt(game::FlightInterface::ReplayRouteKey, 2);
    Load(1500);
    // The request is removed once it is read, so a later load does not replay the route again.
    EXPECT_FALSE(engine::Prefs::HasKey(game::FlightInterface::ReplayRouteKey));
    EXPECT_TRUE(Economy()->Active);
    EXPECT_EQ(Economy()->Route, 1);
    EXPECT_TRUE(Game()->GameStarted());
    EXPECT_EQ(Game()->CurrentUiState(), game::GameManager::UiFlowState::Flight)
        << "the replayed flight is on screen, not the menu";
    EXPECT_EQ(Coins()->currentMoney, 0);
}

TEST_F(FlightEconomyTest, ReplayThatCannotBePaidStaysInTheMenu) {
    // Asks for route 5, whose ticket of 20000 is far above the 100 coins. The key is still used
    // up, so the failed request does not come back.
    engine::Prefs::SetInt(game::FlightInterface::ReplayRouteKey, 6);
    Load(100);
    EXPECT_FALSE(engine::Prefs::HasKey(game::FlightInterface::ReplayRouteKey));
    EXPECT_FALSE(Economy()->Active);
    EXPECT_FALSE(Game()->GameStarted());
    EXPECT_EQ(Game()->CurrentUiState(), game::GameManager::UiFlowState::Menu);
    EXPECT_EQ(Coins()->currentMoney, 100);
}

} // namespace
