/*
 * Checks the guided first flight, from its rules to the jump that ends it. The rule tests call
 * plain functions with a stage number and input values, or look at which stored keys allow the
 * automatic start. The FirstLaunch tests load the real game scene with empty preferences, let the
 * tutorial start itself, then jump to a stage with EnterStage and let frames run to see whether it
 * advances. Stage, timers and queued steps live in the one Tutorial instance, so a jump has to
 * reset them together.
 */
#include "game/cabin/CabinSceneFixture.h"
#include "game/cabin/FlightItemCatalogFile.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialRules.h"
#include <gtest/gtest.h>

namespace {

using game::FlightItemKind;
using game::FoodCategory;
using game::Tutorial;
using game::TutorialRules;

// Stage 15 wants a drink, 17 a prank item, 19 a valuable and 22 food. The category separates only
// drinks from food; pranks and valuables fit with the category left at Food. Stages 16 and 26 are
// not search stages, so nothing fits them.
TEST(TutorialRules, EachSearchStageWantsItsOwnFind) {
    struct Case {
        int stage;
        FlightItemKind kind;
        FoodCategory category;
        bool fits;
    } cases[] = {
        {15, FlightItemKind::Food, FoodCategory::Drink, true},   {15, FlightItemKind::Food, FoodCategory::Food, false},
        {17, FlightItemKind::Prank, FoodCategory::Food, true},   {17, FlightItemKind::Food, FoodCategory::Drink, false},
        {19, FlightItemKind::Valuable, FoodCategory::Food, true}, {19, FlightItemKind::Prank, FoodCategory::Food, false},
        {22, FlightItemKind::Food, FoodCategory::Food, true},    {22, FlightItemKind::Food, FoodCategory::Drink, false},
        {16, FlightItemKind::Food, FoodCategory::Drink, false},  {26, FlightItemKind::Food, FoodCategory::Drink, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialRules::Fits(c.stage, c.kind, c.category), c.fits) << "stage " << c.stage;
}

// Stage 9 needs more than 0.3 sideways in either direction, with 0.3 itself too little and y
// ignored. Stage 10 looks at y instead. Stage 11 wants the controls near the centre: 0.05 on both
// axes is about 0.07 away and counts, 0.08 on both is about 0.11 and does not. NAN never meets the
// goal, and stage 8 has none.
TEST(TutorialRules, SteeringGoals) {
    struct Case {
        int stage;
        float x, y;
        bool goal;
    } cases[] = {
        {9, 0.35f, 0.0f, true},   {9, -0.31f, 0.0f, true}, {9, 0.3f, 0.0f, false}, {9, 0.0f, 0.9f, false},
        {10, 0.0f, -0.5f, true},  {10, 0.9f, 0.2f, false}, {11, 0.05f, 0.05f, true}, {11, 0.08f, 0.08f, false},
        {11, NAN, 0.0f, false},   {8, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialRules::SteeringGoal(c.stage, c.x, c.y), c.goal) << "stage " << c.stage << " " << c.x << "," << c.y;
}

TEST(TutorialRules, TheSteeringGoalMustBeHeldWithoutABreak) {
    const float dt = 1.0f / 60.0f;
    float held = 0.0f;
    // Starts at one second, so the stage counts as settled from the first frame.
    float since = 1.0f;
    // Feeds HoldTime frame by frame. Stopping half a frame early keeps rounding from adding an
    // extra step, so 0.4 seconds are 24 frames and 0.1 seconds are 6.
    auto frames = [&](float seconds, bool goal) {
        for (float t = 0.0f; t < seconds - dt * 0.5f; t += dt, since += dt)
            held = TutorialRules::HoldTime(held, dt, true, since, goal);
    };
    frames(0.4f, true);
    EXPECT_NEAR(held, 0.4f, 1e-3f);
    // One frame off the goal sets the time back to 0. Without that reset the next 0.4 seconds
    // would bring it to 0.8, and the check that it is still short would fail.
    frames(dt, false);
    EXPECT_EQ(held, 0.0f);
    frames(0.4f, true);
    EXPECT_LT(held, TutorialRules::SteeringHoldSeconds);
    frames(0.1f, true);
    EXPECT_GE(held, TutorialRules::SteeringHoldSeconds - 1e-4f);
    // Away from the controls, or before the stage has settled, nothing counts.
    EXPECT_EQ(TutorialRules::HoldTime(0.3f, dt, false, 2.0f, true), 0.0f);
    EXPECT_EQ(TutorialRules::HoldTime(0.3f, dt, true, 0.5f, true), 0.0f);
}

// The three keys do not work alike. FirstLaunchTutorialStarted blocks the start with a value of 1
// but not with 0, while Tutorial and MoneyAtMatchStart block it just by being there, even at 0.
TEST(TutorialRules, AnyOfTheThreeKeysRulesTheAutomaticStartOut) {
    struct Case {
        const char* key;
        int value;
        bool autoStart;
    } cases[] = {
        {nullptr, 0, true},
        {"FirstLaunchTutorialStarted", 1, false},
        {"FirstLaunchTutorialStarted", 0, true},
        {"Tutorial", 0, false},
        {"Tutorial", 1, false},
        {"MoneyAtMatchStart", 0, false},
    };
    for (const Case& c : cases) {
        engine::Prefs::DeleteAll();
        if (c.key) engine::Prefs::SetInt(c.key, c.value);
        EXPECT_EQ(Tutorial::ShouldAutoStartFirstLaunch(), c.autoStart) << (c.key ? c.key : "none");
    }
    engine::Prefs::DeleteAll();
}

// The real game scene on a first launch: the guided flight starts itself.
class FirstLaunch : public CabinScene {
protected:
    // The preferences have to be empty before the scene loads, or the tutorial would not start
    // itself. The catalog is reset because one of these tests installs its own, which would
    // otherwise stay in place for the tests after it. The fixed seed makes the random choices
    // repeat from run to run.
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Prefs::DeleteAll();
        engine::Random::InitState(5);
        game::FlightLoot::SetCatalog(nullptr);
        engine.RegisterScene(0, "FirstLaunch", content::BuildGameScene);
        engine.LoadSceneNow(0);
        Run(0.1f);
    }
    static Tutorial* T() { return Tutorial::Instance; }
    // Jumps to a stage as its step would, without playing the stages before it.
    void EnterStage(int stage) {
        // A delayed step of the stage being left would otherwise fire in the new one and move it
        // on.
        T()->CancelInvoke();
        T()->stage = stage;
        T()->pendingSearchStage = stage;
        T()->stageAdvanceQueued = false;
        // The time since the stage began is counted from here, so a jumped-to stage has to settle
        // like any other.
        T()->stageStartedAt = engine::Time::GameTime();
    }
    // The position in Bags is what AimAtBag and Bag take. -1 means the lesson bag is not among
    // them.
    int LessonBagIndex() const {
        std::vector<game::FlightBaggage*> all = Bags();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == T()->tutorialBaggage.Get()) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(FirstLaunch, StartsTheGuidedFlightOnRouteZeroWithTheLeverPulled) {
    ASSERT_NE(T(), nullptr);
    EXPECT_TRUE(Tutorial::Running());
    EXPECT_TRUE(T()->firstLaunchTutorial);
    EXPECT_TRUE(Game()->GameStarted());
    EXPECT_EQ(Ledger()->Route, 0);
    EXPECT_TRUE(Ledger()->IsTutorialFlight);
    // This mark is what keeps the next launch from starting the tutorial again.
    EXPECT_EQ(engine::Prefs::GetInt("FirstLaunchTutorialStarted", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Tutorial", -1), 1);
    Run(0.5f);
    EXPECT_TRUE(Timeline()->FlightActive);
    EXPECT_EQ(T()->CurrentStage(), 0);
    // The other passengers sit this flight out; the two lesson passengers stay.
    EXPECT_TRUE(T()->passenger1->gameObject()->activeInHierarchy());
    EXPECT_TRUE(T()->passenger2->gameObject()->activeInHierarchy());
    for (const auto& other : T()->passengersDisable) EXPECT_FALSE(other->activeSelf());
    // Only the lesson bag can be searched, and only in a search stage.
    EXPECT_FALSE(T()->AllowsSearch(T()->tutorialBaggage.Get()));
    EXPECT_FALSE(T()->AllowsParachute());
}

// The drink is picked up before the stage begins, so the stage has to look at what is held and not
// wait for a new find. It moves on by one only, since tea fits nothing in stage 16.
TEST_F(FirstLaunch, ADrinkAlreadyInHandAdvancesTheDrinkStageAtOnce) {
    Run(0.5f);
    Ledger()->Hold(game::FlightLoot::Find("茶"));
    ASSERT_NE(Ledger()->HeldItem, nullptr);
    EnterStage(15);
    Run(Frame * 2);
    EXPECT_EQ(T()->CurrentStage(), 16);
}

TEST_F(FirstLaunch, WithoutAFindForTheStageTheSearchSaysSoAndKeepsTheBagsSearches) {
    Run(0.5f);
    // A catalog of valuables only: the drink stage has nothing to hand out.
    std::vector<game::FlightItemCatalogFile::Problem> problems;
    // The catalog text names one group, and the loader passed in answers with a group of one
    // watch. An entry the parser objected to would make the test meaningless, so the problem list
    // has to be empty.
    auto catalog = game::FlightItemCatalogFile::Parse(
        R"({"format": "skycrew-item-catalog", "version": 1, "collectibles": "c"})", "test.json",
        [](std::string_view) -> std::optional<std::string> {
            return R"({"format": "skycrew-item-group", "version": 1, "kind": "Valuable", "entries": [
                {"itemName": "表", "variants": ["GoldWatch"], "valueMin": 100, "valueMax": 100,
                 "routeWeights": [1, 1, 1, 1, 1, 1]}]})";
        },
        problems);
    ASSERT_TRUE(problems.empty());
    game::FlightLoot::SetCatalog(catalog);
    EnterStage(15);
    const int n = LessonBagIndex();
    ASSERT_GE(n, 0);
    AimAtBag(n);
    game::FlightBaggage* bag = T()->tutorialBaggage.Get();
    // StartSearch is tried only once the aimed-at bag is the lesson bag; otherwise a later failure
    // would say nothing about the missing find.
    ASSERT_EQ(Ledger()->SearchTarget(), bag);
    const int before = bag->Remaining;
    ASSERT_TRUE(Ledger()->StartSearch(bag));
    // Long enough for the search to run to its end, where the lack of a fitting item is noticed.
    Run(2.1f);
    EXPECT_EQ(Notice(), Tutorial::MissingItemText);
    // A search that hands out nothing must not use one up, so the bag can be searched again and
    // the stage stays reachable.
    EXPECT_EQ(bag->Remaining, before);
    EXPECT_EQ(Ledger()->HeldItem, nullptr);
    EXPECT_EQ(T()->CurrentStage(), 15);
}

TEST_F(FirstLaunch, WalkingAwayFromTheBagDoesNotSendASearchStageBack) {
    Run(0.5f);
    EnterStage(17);
    AimAtBag(LessonBagIndex());
    ASSERT_TRUE(T()->NearLessonBag());
    // Transform and rigid body are moved together so that both hold the same position.
    Player()->transform()->SetPosition(engine::Vec3(5.25f, 0.0f, 30.0f));
    Player()->RB->SetPosition(engine::Vec3(5.25f, 0.0f, 30.0f));
    Run(0.2f);
    EXPECT_FALSE(T()->NearLessonBag());
    EXPECT_EQ(T()->CurrentStage(), 17);
    // Another bag is not the lesson bag, near or not.
    EXPECT_FALSE(T()->AllowsSearch(Bag(LessonBagIndex() == 0 ? 1 : 0)));
}

// Holding the watch takes stage 19 to 20, and confiscating it queues the next step. The checks at
// 0.2 and 0.3 seconds lie on either side of the quarter second.
TEST_F(FirstLaunch, ConfiscatingTheValuableMovesOnAQuarterSecondLater) {
    Run(0.5f);
    Ledger()->Hold(game::FlightLoot::Find("金表"));
    ASSERT_NE(Ledger()->HeldItem, nullptr);
    EnterStage(19);
    Run(Frame * 2);
    ASSERT_EQ(T()->CurrentStage(), 20);
    Ledger()->Confiscate();
    Run(0.2f);
    EXPECT_EQ(T()->CurrentStage(), 20);
    Run(0.1f);
    EXPECT_EQ(T()->CurrentStage(), 21);
}

// In stage 24 the parachute is allowed, but preparing it is not and the lesson cannot be
// completed; stage 25 accepts the jump. Completing it ends the tutorial and the match as an
// escape, stores 0 under Tutorial and brings back the passengers who were switched off at the
// start.
TEST_F(FirstLaunch, TheJumpZoneLessonAndTheJumpThatEndsIt) {
    Run(0.5f);
    EnterStage(24);
    EXPECT_TRUE(T()->AllowsParachute());
    EXPECT_FALSE(T()->AllowsParachutePreparation());
    EXPECT_FALSE(T()->CompleteParachuteLesson());
    EnterStage(25);
    EXPECT_TRUE(T()->CompleteParachuteLesson());
    EXPECT_FALSE(Tutorial::Running());
    EXPECT_EQ(T()->CurrentStage(), -1);
    EXPECT_TRUE(Game()->GameEnded());
    EXPECT_TRUE(Ledger()->Escaped);
    EXPECT_EQ(engine::Prefs::GetInt("Tutorial", -1), 0);
    for (const auto& other : T()->passengersDisable) EXPECT_TRUE(other->activeSelf());
}

} // namespace
