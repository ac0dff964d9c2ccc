/*
 * Tests two ways in which the game tells about its state: the notification banner for the player
 * and the state codes reported to the host. The banner tests run a small world with a GameManager,
 * an animator flag and a label, and advance time to just before and just after a deadline. The
 * reporter test switches panels on and off and reads the codes back from the log, so the sink has
 * to be in place before the world is built.
 */
#include "FlowFixture.h"
#include "engine/Log.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Label.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameUiStateReporter.h"
#include "game/host/Constant.h"
#include "game/menus/UIGameMenu.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace game;
using engine::GameObject;

namespace {

class NotificationTest : public testing::Test {
protected:
    NotificationTest()
        : world([](engine::Scene& s) {
              GameObject* root = s.CreateObject("GameManager");
              // A local of the builder that hides the fixture's member of the same name; the
              // member is filled from GameManager::Instance after the first frame.
              GameManager* gm = root->AddComponent<GameManager>();
              GameObject* banner = s.CreateObject("ScoreAnimation");
              auto* a = banner->AddComponent<engine::Animator>();
              // Stands in for the banner's whole animation: showing and hiding are visible to the
              // tests as this one flag, read by Shown().
              a->AddParameter("Notif", engine::Animator::ParamType::Bool);
              gm->ScoreAnimation = a;
              gm->notifText = s.CreateObject("NotifText", banner->transform())->AddComponent<engine::Label>();
          }) {
        world.Frames(1);
        gm = GameManager::Instance;
    }
    bool Shown() const { return gm->ScoreAnimation->GetBool("Notif"); }
    const std::string& Text() const { return gm->notifText->text; }

    // Declared before gm, so the scene is built first and gm is null until the constructor body
    // sets it.
    FlowEngine world;
    GameManager* gm = nullptr;
};

// The first message would end at 2.0 s. The second starts at 1.0 s and ends at 3.0 s, so the
// banner must still show at 2.5 s and be gone at 3.1 s.
TEST_F(NotificationTest, LatestMessageWinsAndRunsItsFullTime) {
    gm->Notification("扑灭火焰！", 2.0f);
    world.Run(1.0f);
    gm->Notification("飞机已修复，继续飞行！", 2.0f);
    EXPECT_EQ(Text(), "飞机已修复，继续飞行！");
    world.Run(1.5f);
    EXPECT_TRUE(Shown()) << "the first message's timeout does not cut the second short";
    world.Run(0.6f);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Text(), "飞机已修复，继续飞行！") << "hiding keeps the old text";
}

// With a time scale of 0 a deadline in game time would never arrive, so the banner has to count
// unscaled time.
TEST_F(NotificationTest, TimedMessageEndsWhileTimeIsStopped) {
    engine::Time::SetTimeScale(0.0f);
    gm->Notification("暂停中", 1.0f);
    world.Run(1.1f);
    EXPECT_FALSE(Shown());
}

// The standing message has no deadline and outlasts 5 s. The timed one replaces it and is checked
// at 2.9 s and 3.1 s, on both sides of its 3 s limit.
TEST_F(NotificationTest, TimedMessageAfterAStandingOneHidesTheBanner) {
    gm->NotificationInfinite(GameManager::DepartureNotice);
    world.Run(5.0f);
    EXPECT_TRUE(Shown());
    gm->Notification("三秒", 3.0f);
    world.Run(2.9f);
    EXPECT_TRUE(Shown());
    world.Run(0.2f);
    EXPECT_FALSE(Shown()) << "the standing message does not come back";
    gm->NotificationInfinite("再来");
    gm->StopNotif();
    EXPECT_FALSE(Shown());
}

// The banner goes up inside the call and comes down in the next frame. A negative duration is
// likewise over after one frame and does not leave the banner standing.
TEST_F(NotificationTest, ZeroSecondMessageShowsForOneFrame) {
    gm->Notification("一闪", 0.0f);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(gm->notifText->gameObject()->activeSelf());
    world.Frames(1);
    EXPECT_FALSE(Shown());
    gm->Notification("负数", -5.0f);
    world.Frames(1);
    EXPECT_FALSE(Shown());
}

// ---- host-state reporter ----

class ReporterTest : public testing::Test {
protected:
    void SetUp() override {
        // The sink holds a pointer to this fixture, so TearDown must put the previous one back
        // before the fixture is destroyed.
        previous = engine::Log::SetSink([this](engine::Log::Level, std::string_view line) {
            // Keeps what follows the prefix, so the line "changeState7" is stored as "7"; other
            // log lines are dropped.
            if (line.starts_with("changeState")) sent.emplace_back(line.substr(std::string_view("changeState").size()));
        });
    }
    void TearDown() override { engine::Log::SetSink(previous); }
    std::vector<std::string> sent;
    engine::Log::Sink previous;
};

TEST_F(ReporterTest, ReportsOnlyChangesAndPutsTheFlightPanelsFirst) {
    GameObject *fleet = nullptr, *route = nullptr, *exitDialog = nullptr, *shop = nullptr;
    FlowEngine world([&](engine::Scene& s) {
        s.CreateObject("Bridge")->AddComponent<Constant>();
        GameObject* root = s.CreateObject("GameManager");
        root->AddComponent<GameManager>();
        auto* reporter = root->AddComponent<GameUiStateReporter>();
        auto* menu = s.CreateObject("MainMenu")->AddComponent<UIGameMenu>();
        fleet = s.CreateObject("FleetPanel");
        route = s.CreateObject("RoutePanel");
        exitDialog = s.CreateObject("ExitDialog");
        shop = s.CreateObject("Shop");
        menu->fleetPanel = fleet;
        menu->routePanel = route;
        for (GameObject* g : {fleet, route, exitDialog, shop}) g->SetActive(false);
        // The fleet panel is left out and the route panel has code 9 on purpose. The reporter must
        // turn this into exit dialog 3, fleet 6, route 7, shop 5: both flight panels come right
        // after the dialog, and the route's own code is overridden.
        reporter->screens = {{exitDialog, 3}, {route, 9}, {shop, 5}};
    });
    auto* reporter = GameUiStateReporter::instance;
    ASSERT_NE(reporter, nullptr);
    ASSERT_EQ(reporter->screens.size(), 4u);
    EXPECT_EQ(reporter->screens[0].state, 3);
    EXPECT_EQ(reporter->screens[1].screen.Get(), fleet);
    EXPECT_EQ(reporter->screens[1].state, 6);
    EXPECT_EQ(reporter->screens[2].screen.Get(), route);
    EXPECT_EQ(reporter->screens[2].state, 7);
    EXPECT_EQ(reporter->screens[3].state, 5);

    world.Frames(2);
    // Drops whatever was reported during start-up, so the sizes below count from zero.
    sent.clear();
    route->SetActive(true);
    GameUiStateReporter::ReportVisibleState();
    GameUiStateReporter::ReportVisibleState();
    EXPECT_EQ(sent, std::vector<std::string>{"7"});
    route->SetActive(false);
    GameUiStateReporter::ReportVisibleState();
    EXPECT_EQ(sent.size(), 1u) << "back in the menu with nothing listed: remembered, not sent";

    shop->SetActive(true);
    route->SetActive(true);
    GameUiStateReporter::ReportVisibleState();
    // Both screens are visible; the route stands before the shop in the list, so its 7 is sent and
    // not the shop's 5.
    EXPECT_EQ(sent.back(), "7") << "the route panel takes precedence over the shop";
    shop->SetActive(false);
    GameUiStateReporter::ReportVisibleState();
    // The code is still 7, but the set of visible screens shrank from route and shop to route
    // alone. The reporter compares both, so this is the third report.
    EXPECT_EQ(sent.size(), 3u) << "same code, another mask: reported again";

    reporter->SetEnabled(false);
    reporter->SetEnabled(true);
    GameUiStateReporter::ReportVisibleState();
    EXPECT_EQ(sent.size(), 4u) << "a re-enabled reporter forgets the last report";
}

} // namespace
