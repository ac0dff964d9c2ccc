/*
 * Checks how a crashed flight can be revived by a rewarded video and how the exit pause is shared.
 * The revive cases build a Crashed world, which starts a flight, crashes it and runs until the end
 * photo is frozen; they then ask for the video and decide through Constant when a reward arrives.
 * The controller's endSequence number ties a grant to the ending that asked for it. The last case
 * needs no flight and overlaps two holders of the pause.
 */
#include "FlowFixture.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/ExitScreenPause.h"
#include "game/flow/GameManager.h"
#include "game/host/Constant.h"
#include "game/host/HostBridge.h"
#include "game/progression/CurrencyManager.h"
#include <gtest/gtest.h>
#include <memory>

using namespace game;

namespace {

// A phone host: the video opens and the reward comes only when the test says so.
class VideoHost : public HostBridge {
public:
    int videos = 0;
    bool OnAndroid() const override { return true; }
    bool Call(std::string_view method, const std::vector<Arg>&, std::string&) override {
        if (method == "openVideo") ++videos;
        return true;
    }
    std::optional<bool> CallBool(std::string_view, std::string&) override { return false; }
    std::optional<int> CallInt(std::string_view, std::string&) override { return 0; }
    std::optional<std::string> CallString(std::string_view, std::string&) override { return std::string(); }
    void QuitApplication() override {}
};

// A crashed flight on a phone host, frozen on the rematch screen.
struct Crashed {
    Crashed()
        : world([](engine::Scene& s) {
              s.CreateObject("Coins")->AddComponent<CurrencyManager>();
              s.CreateObject("Bridge")->AddComponent<Constant>();
              GameObject* root = s.CreateObject("GameManager");
              auto* gm = root->AddComponent<GameManager>();
              gm->RematchUI = s.CreateObject("RematchUI");
              gm->ExitPanel = s.CreateObject("ExitPanel");
              s.CreateObject("Timeline")->AddComponent<ScenarioManager>();
          }) {
        auto owned = std::make_unique<VideoHost>();
        host = owned.get();
        // Constant owns the host from here on. The raw pointer reads the video count and is valid
        // until SetHost replaces the host.
        Constant::SetHost(std::move(owned));
        world.Frames(1);
        FlightEconomy::Instance->Active = true;
        gm().RPC_Gamestart();
        ScenarioManager::Instance->StartFlight();
        gm().FinishGame(false);
        // The freeze comes 0.35 s after the photo starts and the rematch screen 0.45 s later, so
        // one second gets past both.
        world.Run(1.0f, 0.02f);
    }
    ~Crashed() { Constant::SetHost(nullptr); }
    GameManager& gm() { return *GameManager::Instance; }
    using GameObject = engine::GameObject;
    FlowEngine world;
    VideoHost* host = nullptr;
};

} // namespace

TEST(EndOfFlight, ReviveGrantBelongsToItsEndingAndClearsThePendingMark) {
    Crashed c;
    ASSERT_TRUE(c.gm().cameraPolaroidFreeze);
    ASSERT_TRUE(c.gm().RematchUI->activeSelf());
    ASSERT_TRUE(c.gm().WatchReviveVideo());
    EXPECT_EQ(c.host->videos, 1);
    EXPECT_TRUE(c.gm().reviveVideoPending);
    EXPECT_FALSE(c.gm().WatchReviveVideo()) << "a second press while the video runs is refused";
    EXPECT_EQ(c.host->videos, 1);

    // Plays the host reporting the reward. The revive happens inside this call: no frame runs
    // before the checks.
    Constant::instance->OnRewardEarned();
    EXPECT_FALSE(c.gm().reviveVideoPending) << "the grant clears the mark";
    EXPECT_FALSE(c.gm().GameEnded());
    EXPECT_EQ(c.gm().CurrentUiState(), GameManager::UiFlowState::Flight);
    EXPECT_EQ(ScenarioManager::Instance->Stability, 1.0f);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    // A second crash after the revive can be revived again.
    ScenarioManager::Instance->DebugSetStabilityZero();
    c.world.Run(1.0f, 0.02f);
    ASSERT_TRUE(c.gm().cameraPolaroidFreeze);
    // The number moves at a crash and at a revive: 1 for the first crash, 2 for the revive, 3 for
    // this crash.
    EXPECT_EQ(c.gm().endSequence, 3);
    EXPECT_TRUE(c.gm().WatchReviveVideo());
}

TEST(EndOfFlight, AGrantForAnotherEndingDoesNothing) {
    Crashed c;
    ASSERT_TRUE(c.gm().WatchReviveVideo());
    const int asked = c.gm().endSequence;
    // The number does not match, so the flight stays ended, yet the pending mark is cleared all
    // the same.
    c.gm().GrantRevive(asked + 1);
    EXPECT_TRUE(c.gm().GameEnded()) << "a stray grant for another ending revives nothing";
    EXPECT_FALSE(c.gm().reviveVideoPending);
    c.gm().GrantRevive(asked);
    EXPECT_FALSE(c.gm().GameEnded());
    // The revive has moved endSequence to asked + 1, so this repeat no longer matches; a second
    // revive would have moved it again.
    c.gm().GrantRevive(asked);
    EXPECT_EQ(c.gm().endSequence, asked + 1) << "a late grant after the revive does nothing more";
}

TEST(EndOfFlight, AFailedVideoClearsThePendingMark) {
    Crashed c;
    ASSERT_TRUE(c.gm().WatchReviveVideo());
    // Another offer takes the host's one video request: this one is over without a reward.
    Constant::instance->openVideo({});
    // This reward answers the newer request, so it must not revive the flight. The frame that
    // follows lets the controller notice that its own request is over.
    Constant::instance->OnRewardEarned();
    c.world.Frames(1);
    EXPECT_FALSE(c.gm().reviveVideoPending);
    EXPECT_TRUE(c.gm().GameEnded());
    EXPECT_TRUE(c.gm().WatchReviveVideo()) << "the player may ask again";
}

TEST(EndOfFlight, ExitPauseRunsTimeAgainOnlyWhenTheLastHolderLetsGo) {
    FlowEngine world([](engine::Scene& s) {
        engine::GameObject* root = s.CreateObject("GameManager");
        auto* gm = root->AddComponent<GameManager>();
        gm->ExitPanel = s.CreateObject("ExitPanel");
        engine::GameObject* screen = s.CreateObject("PauseScreen");
        screen->AddComponent<ExitScreenPause>()->game = gm;
        // Inactive at first, so the screen holds no pause yet; the lookup below must therefore
        // include inactive objects.
        screen->SetActive(false);
    });
    world.Frames(1);
    GameManager& gm = *GameManager::Instance;
    engine::GameObject* screen = world.scene().FindIncludingInactive("PauseScreen");
    // The holders from here are: dialog, both, screen, both, dialog, none. Time stays at 0 until
    // the last step and then returns to 1.
    gm.ShowExitPanel();
    screen->SetActive(true);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    gm.HideExitPanel();
    EXPECT_TRUE(gm.IsExitPaused()) << "the screen still holds the pause";
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    gm.ShowExitPanel();
    screen->SetActive(false);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the dialog holds it now";
    gm.HideExitPanel();
    EXPECT_FALSE(gm.IsExitPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}
