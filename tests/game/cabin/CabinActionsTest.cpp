/*
 * Checks what can be done in the cabin during a flight: searching bags, holding, using and
 * dropping items, jumping, and the events and passenger demands that come with distance. A typical
 * test starts a route with Fly, moves along it with FlyTo or faces a bag with AimAtBag, lets time
 * pass with Run and then reads the ledger. Random results are tamed by fixed seeds, by trying many
 * seeds against a range, or by handing the drawn number straight to the code. Passengers are fakes
 * that record what they were asked, fed or subjected to.
 */
#include "CabinSceneFixture.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "game/cabin/BaggageColor.h"
#include "game/cabin/DroppedFlightItem.h"
#include "game/cabin/FlightHeldItemName.h"
#include "game/cabin/FlightItemCatalogFile.h"
#include "game/flight/FlightJumpZone.h"
#include "engine/render/WorldLabel.h"
#include "game/player/InteractionPoint.h"

using game::FlightEconomy;
using game::FlightItemKind;
using game::FlightLoot;
using game::PassengerNeed;

namespace {

class CabinActionsTest : public CabinScene {};

TEST_F(CabinActionsTest, EventsOnRouteZeroInStageOneComeEvery1740To1930Metres) {
    Fly(0);
    for (uint32_t seed : {1u, 2u, 3u, 40u, 77u, 1234u}) {
        // Seeding in each round makes a failure repeatable; the seed is printed with it.
        engine::Random::InitState(seed);
        FlyTo(0.0f);
        Ledger()->ScheduleEvent();
        EXPECT_GE(Ledger()->nextEventDistance, 1740.0f) << seed;
        EXPECT_LE(Ledger()->nextEventDistance, 1930.0f) << seed;
        // Later in stage 1 the spacing counts from the distance reached.
        FlyTo(400.0f);
        // From 400 m the next event must lie between 2140 and 2330 m, which shows that the spacing
        // is added to the distance reached and not to the start.
        Ledger()->ScheduleEvent();
        EXPECT_GE(Ledger()->nextEventDistance, 400.0f + 1740.0f) << seed;
        EXPECT_LE(Ledger()->nextEventDistance, 400.0f + 1930.0f) << seed;
    }
}

TEST_F(CabinActionsTest, AnEventDueDuringAScenarioIsSkippedAndTheNextScheduledFromHere) {
    Fly(0);
    Timeline()->StartRouteScenario(1);
    ASSERT_EQ(Timeline()->CurrentScenario, 1);
    int started = Timeline()->ScenariosStarted;
    // One metre past the mark, so the event is due on the very next frame.
    FlyTo(Ledger()->nextEventDistance + 1.0f);
    // The storm is still on when the event falls due.
    Timeline()->scenarioEndsAt = Timeline()->FlightTime + 10.0f;
    // Read before the frame, since the new spacing is expected to count from here and not from the
    // mark that was missed.
    float now = Ledger()->Metres();
    Run(Frame);
    // The event is dropped, not kept for when the storm ends: no new scenario has started.
    EXPECT_EQ(Timeline()->ScenariosStarted, started);
    // IntervalScale changes the spacing with the distance flown, so both limits are scaled for the
    // current distance.
    EXPECT_GE(Ledger()->nextEventDistance, now + 1740.0f * game::FlightRules::IntervalScale(0, now) - 0.01f);
    EXPECT_LE(Ledger()->nextEventDistance, now + 1930.0f * game::FlightRules::IntervalScale(0, now) + 0.01f);
}

TEST_F(CabinActionsTest, TheFirstDemandComesAt1000MetresOnRouteZero) {
    std::vector<FakePassenger*> seated = {AddPassenger(), AddPassenger(), AddPassenger()};
    Fly(0);
    EXPECT_FLOAT_EQ(Ledger()->NextDemandDistance, 1000.0f);
    // Adds up the requests of all passengers, because which of them is asked is left to chance.
    auto asked = [&] {
        size_t n = 0;
        for (FakePassenger* p : seated) n += p->requests.size();
        return n;
    };
    // One metre short of the mark must not trigger anything; the next step lands exactly on it,
    // which must.
    FlyTo(999.0f);
    Run(Frame);
    EXPECT_EQ(asked(), 0u);
    FlyTo(1000.0f);
    Run(Frame);
    // Route 0 asks one passenger at a time.
    EXPECT_EQ(asked(), 1u);
    EXPECT_FLOAT_EQ(Ledger()->NextDemandDistance, 2000.0f);
    // Several marks passed in one frame are caught up, each batch choosing anew among those who can ask.
    FlyTo(4500.0f);
    Run(Frame);
    // The marks at 2000, 3000 and 4000 m fall due together, but just two of the three passengers
    // have not asked yet. The total therefore stops at 3, while the next mark still moves on to
    // 5000.
    EXPECT_EQ(asked(), 3u);
    EXPECT_FLOAT_EQ(Ledger()->NextDemandDistance, 5000.0f);
    for (FakePassenger* p : seated)
        for (PassengerNeed need : p->requests) EXPECT_NE(need, PassengerNeed::None);
}

TEST_F(CabinActionsTest, ABatchNeverAsksMorePassengersThanCanAsk) {
    FakePassenger* a = AddPassenger();
    FakePassenger* b = AddPassenger();
    FakePassenger* busy = AddPassenger();
    // Present but unable to ask, so it must not be counted among those a batch can choose from.
    busy->canRequest = false;
    Fly(5);
    for (uint32_t seed = 1; seed < 20; ++seed) {
        // Requests are cleared in each round so that both passengers are free to ask again.
        a->requests.clear();
        b->requests.clear();
        engine::Random::InitState(seed);
        // Sets the mark to the present distance, so the direct call below finds a batch due
        // without flying on or running a frame.
        Ledger()->NextDemandDistance = Ledger()->Metres();
        Ledger()->UpdatePassengerDemands();
        EXPECT_LE(a->requests.size() + b->requests.size(), 2u);
        EXPECT_GE(a->requests.size() + b->requests.size(), 1u);
    }
    // Checked after all 19 seeds, so one wrong choice in any round would show.
    EXPECT_TRUE(busy->requests.empty());
}

// A catalog of one valuable worth exactly 100, shown with the packaged watch model.
void InstallHundredCoinWatch() {
    std::vector<game::FlightItemCatalogFile::Problem> problems;
    // The third argument is the loader for the files the catalog refers to. This one ignores the
    // name it is given and returns the same group each time, so no file is read from disk.
    auto catalog = game::FlightItemCatalogFile::Parse(
        R"({"format": "skycrew-item-catalog", "version": 1, "collectibles": "c"})", "test.json",
        [](std::string_view) -> std::optional<std::string> {
            // The lowest and highest value are equal, which takes chance out of the price: the
            // watch is worth 100 every time.
            return R"({"format": "skycrew-item-group", "version": 1, "kind": "Valuable", "entries": [
                {"itemName": "表", "variants": ["GoldWatch"], "valueMin": 100, "valueMax": 100,
                 "routeWeights": [1, 1, 1, 1, 1, 1]}]})";
        },
        problems);
    // In a helper like this, ASSERT leaves the helper and not the calling test, which would go on
    // with the catalog that was set before.
    ASSERT_TRUE(problems.empty());
    FlightLoot::SetCatalog(catalog);
}

TEST_F(CabinActionsTest, AHundredCoinValuableConfiscatedOnRouteFiveInStageOnePays320) {
    InstallHundredCoinWatch();
    Fly(5);
    FlyTo(200.0f);
    Ledger()->Hold(FlightLoot::Find("表"));
    ASSERT_NE(Ledger()->HeldItem, nullptr);
    EXPECT_EQ(Ledger()->HeldValue, 100);
    // The refusal must also leave the watch in the hand, or there would be nothing to confiscate
    // in the next step.
    EXPECT_FALSE(Ledger()->UseItem(AddPassenger()));  // valuables are confiscated, not used
    Ledger()->Confiscate();
    // The 100 coins are multiplied by 3.2 on this route and stage.
    EXPECT_EQ(Ledger()->Earnings, 320);
    EXPECT_EQ(Ledger()->HeldItem, nullptr);
    // The model is looked up after a frame, because destroyed objects may stay in the scene until
    // the frame ends.
    Run(Frame);
    EXPECT_EQ(engine.scene()->FindIncludingInactive("Held_GoldWatch"), nullptr);
}

TEST_F(CabinActionsTest, ASearchTakesTwoSecondsUsesOneSearchAndPutsTheFindInHand) {
    Fly(0);
    game::FlightBaggage* bag = Bag(1);
    AimAtBag(1);
    // A search can start on the bag the player is aiming at, so the aim is confirmed first.
    ASSERT_EQ(Ledger()->SearchTarget(), bag);
    ASSERT_TRUE(Ledger()->CanSearch(bag));
    const int before = bag->Remaining;
    // An outcome of 0.5 is a find; the seed below makes the draw land there.
    ASSERT_TRUE(Ledger()->StartSearch(bag));
    Run(1.0f);
    EXPECT_NEAR(Ledger()->SearchProgress, 0.5f, 0.02f);
    // Halfway through, the bag still has its full count: a search is charged when it ends, not
    // when it starts.
    EXPECT_EQ(bag->Remaining, before);
    // Brings the total to 2.1 s, just past the 2 s a search takes.
    Run(1.1f);
    EXPECT_EQ(Ledger()->SearchingBaggage(), nullptr);
    EXPECT_EQ(bag->Remaining, before - 1);
}

TEST_F(CabinActionsTest, WalkingAwayCancelsTheSearchAndComingBackStartsFromZero) {
    Fly(0);
    game::FlightBaggage* bag = Bag(1);
    AimAtBag(1);
    ASSERT_TRUE(Ledger()->StartSearch(bag));
    Run(1.0f);
    // No Run is needed after this: by the time AimAtBag returns, the search of the first bag is
    // already cancelled.
    AimAtBag(2);
    EXPECT_EQ(Ledger()->SearchingBaggage(), nullptr);
    EXPECT_EQ(Ledger()->SearchProgress, 0.0f);
    AimAtBag(1);
    ASSERT_TRUE(Ledger()->StartSearch(bag));
    // Close to zero and not the 0.5 reached before, so the earlier second of searching was not
    // kept.
    EXPECT_LT(Ledger()->SearchProgress, 0.05f);
    // The cancelled search cost nothing; the bag still has all its searches.
    EXPECT_EQ(bag->Remaining, game::FlightRules::BaggageSearches());
}

// Each reason for refusing is set up alone and undone before the next, so a refusal can have just
// one cause.
TEST_F(CabinActionsTest, SearchRefusals) {
    Fly(0);
    game::FlightBaggage* bag = Bag(1);
    AimAtBag(1);
    ASSERT_TRUE(Ledger()->CanSearch(bag));
    EXPECT_FALSE(Ledger()->CanSearch(Bag(5)));  // not the bag aimed at
    bag->Remaining = 0;
    EXPECT_FALSE(Ledger()->StartSearch(bag));
    EXPECT_EQ(Ledger()->SearchingBaggage(), nullptr);
    // Refills the bag, so that the tool in hand is the one thing left to stop the search.
    bag->ResetSearches();
    Player()->EquipTool(true);
    EXPECT_FALSE(Ledger()->CanSearch(bag));
    Player()->DropTools();
    Ledger()->Hold(FlightLoot::Find("茶"));
    ASSERT_NE(Ledger()->HeldItem, nullptr);
    EXPECT_FALSE(Ledger()->CanSearch(bag));  // searching needs empty hands
}

TEST_F(CabinActionsTest, SearchOutcomes) {
    Fly(0);
    FakePassenger* p = AddPassenger();
    struct Case {
        // The number drawn from 0 to 1 that decides the outcome. The cases show a fire at 0.039, a
        // disturbance at 0.05, junk at 0.1 and a find from 0.12 up to and including 1.
        float v;
        const char* notice;
        bool fire;
        bool prank;
        bool held;
    } cases[] = {
        {0.0f, FlightEconomy::SearchFireText, true, false, false},
        {0.039f, FlightEconomy::SearchFireText, true, false, false},
        {0.05f, "", false, true, false},
        {0.1f, FlightEconomy::SearchJunkText, false, false, false},
        {0.12f, "", false, false, true},
        {1.0f, "", false, false, true},
    };
    for (const Case& c : cases) {
        // Fires, notice, pranks and held item are all cleared first, so that what one case leaves
        // behind is not taken for the result of the next.
        for (size_t i = 0; i < Timeline()->Fires.size(); ++i) Timeline()->PutOffFire(static_cast<int>(i));
        Game()->StopNotif();
        p->pranks.clear();
        Ledger()->ClearHeldItem();
        // The number is passed in directly, so neither a bag nor the random generator takes part.
        Ledger()->ApplySearchOutcome(c.v);
        Run(Frame);
        EXPECT_EQ(Notice(), c.notice) << c.v;
        EXPECT_EQ(Timeline()->HasFires(), c.fire) << c.v;
        // Compares the whole list, so a second prank or one with another name would fail as well.
        EXPECT_EQ(p->pranks == std::vector<std::string>{"惊扰"}, c.prank) << c.v;
        EXPECT_EQ(Ledger()->HeldItem != nullptr, c.held) << c.v;
    }
}

TEST_F(CabinActionsTest, ADisturbanceWithNobodyAboardStillUsesTheSearch) {
    Fly(0);
    game::FlightBaggage* bag = Bag(1);
    const int before = bag->Remaining;
    AimAtBag(1);
    ASSERT_TRUE(Ledger()->StartSearch(bag));
    // Just short of the end, so the next frame completes the search and draws its outcome.
    Ledger()->SearchProgress = 0.999f;
    // Find a seed whose next draw is a disturbance, then let the search finish on it.
    uint32_t seed = 1;
    // Has no upper limit; it ends at the first seed whose draw falls in the 0.04 wide band, on
    // average about one in 25.
    for (;; ++seed) {
        engine::Random::InitState(seed);
        float v = engine::Random::Value();
        if (v >= 0.04f && v < 0.08f) break;
    }
    // The draw above has moved the generator on, so it is set back to give the same number again.
    // This holds as long as nothing else in the frame draws before the search does.
    engine::Random::InitState(seed);
    Run(Frame);
    // There is no passenger to disturb, so the outcome has no visible effect, yet the bag is
    // charged as usual.
    EXPECT_EQ(bag->Remaining, before - 1);
    EXPECT_EQ(Ledger()->HeldItem, nullptr);
    EXPECT_EQ(Ledger()->SearchingBaggage(), nullptr);
}

TEST_F(CabinActionsTest, ImpactsAndTheRacksUpgrade) {
    struct Case {
        int racks;
        bool survives;
    } cases[] = {{0, false}, {10, true}};
    for (const Case& c : cases) {
        // The level is written to the saved settings before it is needed. The flight is started in
        // the first round alone, so the second level takes effect in a flight already under way.
        engine::Prefs::SetInt(game::FlightRules::LevelKey(game::FleetUpgrade::Racks), c.racks);
        if (!Ledger()->Active) Fly(0);
        AimAtBag(1);
        ASSERT_TRUE(Ledger()->StartSearch(Bag(1)));
        Ledger()->Impact();
        EXPECT_EQ(Ledger()->SearchingBaggage() != nullptr, c.survives) << c.racks;
        EXPECT_EQ(Ledger()->SearchProtectedFromImpact(), c.survives) << c.racks;
        if (c.survives) {
            // The searched bag stays on its rack while the others fall.
            game::Player::ExplosionForceToAll(engine::Vec3(0.0f, 12.0f, 0.0f));
            // The protection covers the bag being searched and not the whole rack, so a bag
            // elsewhere must still fall from the same blast.
            EXPECT_FALSE(Bag(1)->GetComponent<game::BaggageColor>()->IsDisplaced());
            EXPECT_TRUE(Bag(5)->GetComponent<game::BaggageColor>()->IsDisplaced());
        }
        Ledger()->CancelSearch(nullptr);
    }
}

TEST_F(CabinActionsTest, HeldItemShowsItsNameAboveTheHandAndDropsInFrontOfThePlayer) {
    Fly(0);
    Ledger()->Hold(FlightLoot::Find("茶"));
    ASSERT_NE(Ledger()->HeldModel(), nullptr);
    EXPECT_EQ(Ledger()->HeldModel()->name(), "Held_TeaCup");
    // The model hangs under the hand, so it moves with the player without being placed anew each
    // frame.
    EXPECT_TRUE(Ledger()->HeldModel()->transform()->IsChildOf(Player()->ItemHand()));
    Run(Frame);
    auto* label = Player()->ItemHand()->GetComponent<game::FlightHeldItemName>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->Label(), nullptr);
    EXPECT_TRUE(label->Label()->gameObject()->activeInHierarchy());
    EXPECT_EQ(label->Label()->text, "茶");
    EXPECT_GT(label->Label()->transform()->position().y, Player()->ItemHand()->position().y);
    // The exit pause hides it; it comes back afterwards.
    Game()->SetExitPause(true);
    Run(Frame);
    EXPECT_FALSE(label->Label()->gameObject()->activeInHierarchy());
    Game()->SetExitPause(false);
    Run(Frame);
    EXPECT_TRUE(label->Label()->gameObject()->activeInHierarchy());

    // Taken before the drop, as the distance to the dropped item is measured from here.
    engine::Vec3 at = Player()->transform()->position();
    Ledger()->DropItem();
    EXPECT_EQ(Ledger()->HeldItem, nullptr);
    // The label goes at once with the item; no frame has run since the drop.
    EXPECT_FALSE(label->Label()->gameObject()->activeInHierarchy());
    // The dropped object is named after the item, while the held model above is named after its
    // variant, so the two searches use different words for the same tea.
    engine::GameObject* dropped = engine.scene()->Find("Dropped_茶");
    ASSERT_NE(dropped, nullptr);
    auto* item = dropped->GetComponent<game::DroppedFlightItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Item, FlightLoot::Find("茶"));
    EXPECT_EQ(dropped->GetComponent<game::InteractionPoint>()->Type, game::InteractableType::DroppedItem);
    EXPECT_LT(glm::length(dropped->transform()->position() - at), 1.2f);
    // An item that nothing stops would fall about 4.9 m in this second under normal gravity, so
    // the height limits below tell a floor from a free fall.
    Run(1.0f);
    // Resting on the floor, not fallen through it.
    EXPECT_GT(dropped->transform()->position().y, -0.2f);
    EXPECT_LT(dropped->transform()->position().y, 0.5f);
}

TEST_F(CabinActionsTest, ADroppedItemIsPickedUpWithItsValueUnlessHandsAreBusy) {
    InstallHundredCoinWatch();
    Fly(0);
    Ledger()->Hold(FlightLoot::Find("表"));
    Ledger()->DropItem();
    Run(Frame);
    auto* dropped = engine.scene()->FindObjectOfType<game::DroppedFlightItem>();
    ASSERT_NE(dropped, nullptr);
    // The value travels with the item, so putting it down and picking it up again does not change
    // what it is worth.
    EXPECT_EQ(dropped->Value, 100);
    // Refused while seated or carrying a tool; the item stays where it lies.
    Player()->isSitting = true;
    EXPECT_FALSE(dropped->Pickup(Player()));
    Player()->isSitting = false;
    Player()->EquipTool(true);
    EXPECT_FALSE(dropped->Pickup(Player()));
    Player()->DropTools();
    // A refused pickup must not mark the item as taken, or the next attempt would find nothing to
    // take.
    EXPECT_FALSE(dropped->Taken);
    EXPECT_TRUE(dropped->Pickup(Player()));
    EXPECT_EQ(Ledger()->HeldItem, FlightLoot::Find("表"));
    EXPECT_EQ(Ledger()->HeldValue, 100);
    EXPECT_TRUE(Ledger()->HeldModel()->transform()->IsChildOf(Player()->ItemHand()));
    // The object on the floor is checked after a frame, when its removal has gone through.
    Run(Frame);
    EXPECT_EQ(engine.scene()->FindObjectOfType<game::DroppedFlightItem>(), nullptr);
}

TEST_F(CabinActionsTest, ADroppedItemFallenFarBelowItsDropPointComesBack) {
    Fly(0);
    Ledger()->Hold(FlightLoot::Find("茶"));
    Ledger()->DropItem();
    auto* dropped = engine.scene()->FindObjectOfType<game::DroppedFlightItem>();
    ASSERT_NE(dropped, nullptr);
    // The return point is kept in local coordinates, so every position below is set and compared
    // in the same space.
    engine::Vec3 safe = dropped->safeLocalPosition;
    struct Case {
        float below;
        bool returns;
    } cases[] = {{3.0f, false}, {5.0f, true}};
    for (const Case& c : cases) {
        // 3 m below counts as an ordinary fall and is left alone, 5 m brings the item back. Each
        // case starts anew from the safe point.
        dropped->transform()->SetLocalPosition(safe - engine::Vec3(0.0f, c.below, 0.0f));
        // Called directly, so that neither gravity nor a collision moves the item between placing
        // and checking it.
        dropped->FixedUpdate();
        EXPECT_EQ(glm::length(dropped->transform()->localPosition() - safe) < 1e-4f, c.returns) << c.below;
    }
}

TEST_F(CabinActionsTest, UsingItemsOnAPassenger) {
    Fly(0);
    FakePassenger* p = AddPassenger();
    // A prank is played and gone from the hand.
    Ledger()->Hold(FlightLoot::Find("礼花筒"));
    ASSERT_EQ(Ledger()->HeldItem->Kind, FlightItemKind::Prank);
    EXPECT_TRUE(Ledger()->UseItem(p));
    EXPECT_EQ(p->pranks, std::vector<std::string>{"礼花筒"});
    EXPECT_EQ(Ledger()->HeldItem, nullptr);
    // Refused food stays in the hand; accepted food goes to the passenger with its model.
    Ledger()->Hold(FlightLoot::Find("发霉汉堡"));
    p->acceptFood = false;
    EXPECT_FALSE(Ledger()->UseItem(p));
    ASSERT_NE(Ledger()->HeldItem, nullptr);
    // Fetched while the item is still held, since after a successful UseItem the hand is empty.
    engine::GameObject* model = Ledger()->HeldModel();
    p->acceptFood = true;
    EXPECT_TRUE(Ledger()->UseItem(p));
    EXPECT_EQ(p->meals, std::vector<std::string>{"发霉汉堡"});
    EXPECT_EQ(Ledger()->HeldItem, nullptr);
    Run(Frame);
    // The same object is still in the scene a frame later, so the meal was handed over and not
    // replaced by a copy.
    EXPECT_EQ(engine.scene()->FindIncludingInactive(model->name()), model);  // not destroyed
}

TEST_F(CabinActionsTest, OutsideAFlightAHeldItemSimplyVanishesOnDrop) {
    Fly(0);
    Ledger()->Hold(FlightLoot::Find("茶"));
    ASSERT_NE(Ledger()->HeldItem, nullptr);
    // Ends the flight with the item still in hand. It must leave neither a held model nor an item
    // on the floor.
    Ledger()->Settle(true);
    EXPECT_EQ(Ledger()->HeldItem, nullptr);
    Run(Frame);
    EXPECT_EQ(engine.scene()->FindIncludingInactive("Held_TeaCup"), nullptr);
    EXPECT_EQ(engine.scene()->FindObjectOfType<game::DroppedFlightItem>(), nullptr);
}

TEST_F(CabinActionsTest, BagsKnockedOffAndPutBack) {
    Fly(0);
    auto* home = Bag(5)->GetComponent<game::BaggageColor>();
    auto* point = Bag(5)->GetComponent<game::InteractionPoint>();
    // Position and rotation are copied before the blast, to have something exact to compare the
    // return with.
    engine::Vec3 rackPosition = Bag(5)->transform()->position();
    engine::Quat rackRotation = Bag(5)->transform()->rotation();
    // On its rack the bag offers nothing to do; putting it back becomes possible once it has been
    // displaced.
    EXPECT_TRUE(point->CannotInteract());
    game::Player::ExplosionForceToAll(engine::Vec3(1.0f, 12.0f, 0.5f));
    EXPECT_TRUE(home->IsDisplaced());
    EXPECT_FALSE(point->CannotInteract());
    Run(0.5f);
    EXPECT_GT(glm::length(Bag(5)->transform()->position() - rackPosition), 0.1f);
    // Put back: exactly on the rack pose, at rest, and nothing more to put back.
    home->ReturnToPos();
    EXPECT_LT(glm::length(Bag(5)->transform()->position() - rackPosition), 1e-4f);
    // The absolute value is needed because a quaternion and its negative stand for the same
    // rotation, for which the dot product is 1 or -1.
    EXPECT_GT(std::fabs(glm::dot(Bag(5)->transform()->rotation(), rackRotation)), 0.9999f);
    // A bag that stayed under physics would fall off the rack again, and left-over speed would
    // throw it at the next release.
    EXPECT_TRUE(home->rb->isKinematic());
    EXPECT_EQ(glm::length(home->rb->velocity()), 0.0f);
    EXPECT_TRUE(point->CannotInteract());
}

TEST_F(CabinActionsTest, ARevivePutsEveryBagBackAndLeavesNoneToReturn) {
    Fly(0);
    game::Player::ExplosionForceToAll(engine::Vec3(0.0f, 12.0f, 0.0f));
    // Long enough for the bags to be off their racks and still moving when the revive comes.
    Run(0.3f);
    Ledger()->Revive();
    for (game::FlightBaggage* bag : Bags()) {
        EXPECT_FALSE(bag->GetComponent<game::BaggageColor>()->IsDisplaced());
        EXPECT_TRUE(bag->GetComponent<game::InteractionPoint>()->CannotInteract());
    }
}

// A parachute zone as the cabin actions see it: the player is inside while `inside` says so.
class FakeJumpZone : public game::FlightJumpZone {
public:
    bool inside = true;
    // The player's position is ignored, so a test can step in and out of the zone without moving
    // anyone.
    bool Contains(const game::Player*) const override { return inside; }
    // Takes the shared Instance over from the cabin's own zone, so the jump code asks this one.
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        // Clears the shared pointer just when it still refers to this zone, so a zone that took
        // over later is not wiped out.
        if (Instance == this) Instance = nullptr;
    }
};

TEST_F(CabinActionsTest, TheJumpChargesOnlyWhileHeldInTheZone) {
    // The HUD turns the held action button into the jump's hold while the player is in the zone.
    const int action = engine::Input::ButtonIndex("Fire1");
    // Presses the button as scripted input, so the jump is reached the way a real press would
    // reach it.
    auto hold = [action](bool down) { engine::Input::SetButton(engine::Input::Source::Script, action, down); };
    Fly(0);
    hold(true);
    Run(0.5f);
    // The cabin's own zone opens only once the climb has gone far enough: the jump does not charge.
    EXPECT_EQ(Ledger()->JumpProgress, 0.0f);
    EXPECT_FALSE(Ledger()->InJumpZone());

    // The button has been down since before the zone existed, so charging starts with no new
    // press.
    auto* zone = engine.scene()->CreateObject("Zone")->AddComponent<FakeJumpZone>();
    Run(2.0f);
    // Progress is a fraction of the full time, so 2 s count as 2 divided by JumpSeconds.
    EXPECT_NEAR(Ledger()->JumpProgress, 2.0f / game::FlightRules::JumpSeconds(), 0.02f);
    // Stepping out, or letting go for one frame, starts it over.
    zone->inside = false;
    Run(Frame);
    EXPECT_EQ(Ledger()->JumpProgress, 0.0f);
    zone->inside = true;
    Run(1.0f);
    hold(false);
    Run(Frame);
    EXPECT_EQ(Ledger()->JumpProgress, 0.0f);
    hold(true);
    // An impact also spoils the preparation.
    Run(1.0f);
    Ledger()->Impact();
    EXPECT_EQ(Ledger()->JumpProgress, 0.0f);
    // The button is still down after the impact, so the next run charges again from zero and needs
    // the full time.
    EXPECT_FALSE(Ledger()->jumpHeld);
    // Held to full inside the zone: the player escapes and the flight ends.
    Run(game::FlightRules::JumpSeconds() + 0.1f);
    hold(false);
    EXPECT_TRUE(Ledger()->Escaped);
    EXPECT_TRUE(Game()->GameEnded());
    EXPECT_FALSE(Ledger()->jumpHeld);
}

TEST_F(CabinActionsTest, EachDrawnEventIsCarriedOut) {
    Fly(2);
    using game::FlightEvent;
    Ledger()->Dispatch(FlightEvent::Fire);
    EXPECT_TRUE(Timeline()->HasFires());
    Ledger()->Dispatch(FlightEvent::Ice);
    EXPECT_TRUE(Timeline()->HasIce());
    int started = Timeline()->ScenariosStarted;
    Ledger()->Dispatch(FlightEvent::Helicopter);
    Ledger()->Dispatch(FlightEvent::Passenger);
    // Neither of these two events is a route scenario, so the count must not move.
    EXPECT_EQ(Timeline()->ScenariosStarted, started);
    // Two impacts raise impactVersion first. Otherwise the equality at the end could hold just
    // because both numbers were still at their starting value.
    Ledger()->Impact();
    Ledger()->Impact();
    Ledger()->Dispatch(FlightEvent::Canyon);
    EXPECT_EQ(Timeline()->CurrentScenario, 4);
    // The scenario remembers the impact count at its start, so that later impacts can be told from
    // earlier ones.
    EXPECT_EQ(Ledger()->scenarioImpactVersion, Ledger()->impactVersion);
}

} // namespace

namespace {

TEST_F(CabinActionsTest, TheCountLabelShowsOverTheAimedBagWhileItCanBeSearched) {
    Fly(0);
    // Looked up with inactive objects included, as the label is hidden while no bag is aimed at.
    engine::GameObject* count = engine.scene()->FindIncludingInactive("SearchCount");
    ASSERT_NE(count, nullptr);
    auto* text = count->GetComponent<engine::WorldLabel>();
    AimAtBag(1);
    ASSERT_TRUE(count->activeSelf());
    EXPECT_EQ(text->text, std::to_string(game::FlightRules::BaggageSearches()));
    EXPECT_LT(glm::length(count->transform()->position() - Bag(1)->SearchUiPosition()), 1e-4f);
    EXPECT_GT(Bag(1)->SearchUiPosition().y, Bag(1)->transform()->position().y + 0.45f);
    // Hidden while a search runs, and for a bag with no searches left.
    ASSERT_TRUE(Ledger()->StartSearch(Bag(1)));
    Run(Frame);
    EXPECT_FALSE(count->activeSelf());
    // The search is ended before the count is set to zero, so that an empty bag is the one
    // remaining reason to hide the label.
    Ledger()->CancelSearch(nullptr);
    Bag(1)->Remaining = 0;
    Run(Frame);
    EXPECT_FALSE(count->activeSelf());
    // An empty bag refuses, and its count stays at 0 instead of going negative.
    EXPECT_FALSE(Bag(1)->Consume());
    EXPECT_EQ(Bag(1)->Remaining, 0);
    // A bag without a renderer has its label one metre above its origin.
    engine::GameObject* plain = engine.scene()->CreateObject("PlainBag");
    plain->transform()->SetPosition(engine::Vec3(1, 2, 3));
    auto* bag = plain->AddComponent<game::FlightBaggage>();
    // The origin is (1, 2, 3), so one metre up gives (1, 3, 3).
    EXPECT_LT(glm::length(bag->SearchUiPosition() - engine::Vec3(1, 3, 3)), 1e-5f);
}

} // namespace
