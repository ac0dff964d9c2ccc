/*
 * Tests the bridge between the game and its host activity, together with the screens that depend
 * on its answers: the reward video, the age badge and the startup notice. Constant is the game's
 * side of the bridge. It answers from built-in defaults off Android, from local values in test
 * mode, and otherwise through the installed host, for which FakeHost stands in here. A test sets
 * build and the fake first, then calls Load(), then runs frames, because components read channel
 * and age as they start. Log lines collected by the fixture serve as a second record of what the
 * bridge did.
 */
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "content/StartupScene.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/host/ButtonMgr.h"
#include "game/host/Constant.h"
#include "game/host/DesktopHost.h"
#include "game/host/Health.h"
#include "game/menus/LocalizationManager.h"
#include "game/host/RewardNode.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace game;

namespace {

// A host activity that answers from tables; a method missing from its table fails.
class FakeHost : public HostBridge {
public:
    std::map<std::string, bool> bools;
    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
    // Names are recorded before the lookup, so failed calls are listed too.
    std::vector<std::string> calls;
    bool quit = false;

    // Makes the bridge take the host route; with the default host the queries answer from their
    // defaults.
    bool OnAndroid() const override { return true; }
    bool Call(std::string_view method, const std::vector<Arg>&, std::string&) override {
        calls.emplace_back(method);
        return true;
    }
    std::optional<bool> CallBool(std::string_view method, std::string& error) override {
        calls.emplace_back(method);
        if (auto it = bools.find(std::string(method)); it != bools.end()) return it->second;
        // A failure is an empty optional together with an error text, the same pair in all three
        // queries.
        error = "no such method";
        return std::nullopt;
    }
    std::optional<int> CallInt(std::string_view method, std::string& error) override {
        calls.emplace_back(method);
        if (auto it = ints.find(std::string(method)); it != ints.end()) return it->second;
        error = "no such method";
        return std::nullopt;
    }
    std::optional<std::string> CallString(std::string_view method, std::string& error) override {
        calls.emplace_back(method);
        if (auto it = texts.find(std::string(method)); it != texts.end()) return it->second;
        error = "null text";
        return std::nullopt;
    }
    // Just sets a flag, so the test process survives exit().
    void QuitApplication() override { quit = true; }
};

class HostTest : public testing::Test {
protected:
    void SetUp() override {
        // Engine time is global and would otherwise carry over from an earlier test.
        engine::Time::Reset();
        dir = std::filesystem::temp_directory_path() /
              ("skycrew_host_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        engine::Prefs::Open(dir);
        previousSink = engine::Log::SetSink([this](engine::Log::Level, std::string_view line) { lines.emplace_back(line); });
        // The bridge is created before the objects of build. The lambda reads build when the scene
        // loads, so a test can set or change it at any point before Load().
        engine.RegisterScene(0, "Startup", [this](engine::Scene& s) {
            s.CreateObject("HostBridge")->AddComponent<Constant>();
            if (build) build(s);
        });
        engine.RegisterScene(1, "Game", [](engine::Scene& s) { s.CreateObject("HostBridge")->AddComponent<Constant>(); });
    }
    void TearDown() override {
        // Goes first because the sink writes into this fixture's lines.
        engine::Log::SetSink(previousSink);
        Constant::SetHost(nullptr);
        DesktopHost::ClearQuitRequest();
        // Closing without saving keeps the preferences from being written back to the folder that
        // is removed next.
        engine::Prefs::CloseWithoutSaving();
        std::filesystem::remove_all(dir);
    }
    Constant& Load() {
        engine.LoadSceneNow(0);
        // Lines logged while loading are dropped, so a test can compare the whole list. The
        // returned reference is good until the next scene change replaces the bridge.
        lines.clear();
        return *Constant::instance;
    }
    FakeHost& InstallFake() {
        auto fake = std::make_unique<FakeHost>();
        // Taken before the move: the bridge owns the fake from then on, and the reference dies
        // when another host is installed or TearDown clears it.
        FakeHost& ref = *fake;
        Constant::SetHost(std::move(fake));
        return ref;
    }

    std::filesystem::path dir;
    engine::Log::Sink previousSink;
    std::vector<std::string> lines;
    std::function<void(engine::Scene&)> build;
    // Declared last and so destroyed first, while build and lines, which its scene and sink
    // lambdas use, still exist.
    engine::Engine engine;
};

} // namespace

TEST_F(HostTest, OffAndroidQueriesAnswerFromDefaultsAndLogOneLineEach) {
    Constant& c = Load();
    EXPECT_FALSE(c.IsTest());
    EXPECT_TRUE(c.getReward());
    EXPECT_EQ(c.getChannel(), "xiaomi");
    EXPECT_EQ(c.getAge(), 8);
    EXPECT_EQ(c.getStatus(), 0);
    EXPECT_TRUE(c.getAdProj());
    EXPECT_EQ(c.getPlan(), 0);
    EXPECT_FALSE(c.getRuanZhu().empty());
    EXPECT_EQ(c.getSoftware(), "");
    c.exit();
    c.changeState(7);
    c.showTip("你好");
    c.install();
    EXPECT_FALSE(DesktopHost::QuitRequested());
    // Order and number both count. IsTest() leaves no line, and exit() writes one without asking
    // the desktop host to quit.
    EXPECT_EQ(lines, (std::vector<std::string>{"getReward：true", "getChannel：xiaomi", "getAge：8", "getStatus：0",
                                               "getAdProj：true", "getPlan：0", "getRuanZhu", "getSoftware", "exit",
                                               "changeState7", "showTip：你好", "Click Install"}));
}

TEST_F(HostTest, TestModeAnswersLocallyAndExitQuits) {
    Constant& c = Load();
    c.isTest = true;
    EXPECT_FALSE(c.IsTest()) << "the automatic pipeline ignores the test switch";
    // Test mode needs both: isTest on and isAutoPipeline off.
    c.isAutoPipeline = false;
    ASSERT_TRUE(c.IsTest());
    FakeHost& fake = InstallFake();
    // An answer that must not come through. Test mode returns its own values, such as "none" for
    // the channel and 18 for the age, which also differ from the defaults "xiaomi" and 8.
    fake.texts["getChannel"] = "oppo";
    EXPECT_EQ(c.getChannel(), "none");
    EXPECT_EQ(c.getAge(), 18);
    EXPECT_FALSE(c.getReward());
    EXPECT_EQ(c.getRuanZhu(), "");
    bool ran = false;
    c.openVideo([&] { ran = true; });
    EXPECT_TRUE(ran);
    c.exit();
    // Quitting sets the flag without an entry in calls, so the empty list below holds although
    // exit() did reach this object.
    EXPECT_TRUE(fake.quit);
    EXPECT_TRUE(fake.calls.empty()) << "test mode never reaches the host";
}

// Without a host no message will ever arrive, so the callback runs before openVideo returns and
// nothing stays pending.
TEST_F(HostTest, OffAndroidVideoGrantsInsideTheRequest) {
    Constant& c = Load();
    int runs = 0;
    c.openVideo([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(c.RewardPending());
    RewardNode::SendMessage("RewardSuccess");
    EXPECT_EQ(runs, 1) << "a stray message after the grant pays nothing";
}

TEST_F(HostTest, RewardSuccessGrantsOnlyTheLatestPendingRequestOnce) {
    FakeHost& fake = InstallFake();
    Constant& c = Load();
    int first = 0, second = 0;
    // Nothing is pending yet, so this message must neither crash nor be saved up for the request
    // that follows.
    RewardNode::SendMessage("RewardSuccess");
    c.openVideo([&] { ++first; });
    // Replaces the pending callback while still calling the host a second time. The next success
    // pays the second request, and the repeated message finds nothing left to pay.
    c.openVideo([&] { ++second; });
    EXPECT_EQ(first + second, 0) << "on the host the callback waits for the message";
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "openVideo"), 2);
    RewardNode::SendMessage("RewardSuccess");
    RewardNode::SendMessage("RewardSuccess");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    RewardNode::SendMessage("SomethingElse");
    EXPECT_EQ(second, 1);
}

TEST_F(HostTest, FailedHostCallKeepsTheCachedAnswer) {
    FakeHost& fake = InstallFake();
    Constant& c = Load();
    fake.texts["getChannel"] = "vivo";
    fake.ints["getAge"] = 12;
    EXPECT_EQ(c.getChannel(), "vivo");
    EXPECT_EQ(c.getAge(), 12);
    // With the tables empty each query fails. The bridge must then return the last good answers,
    // "vivo" and 12, and not its built-in "xiaomi" and 8.
    fake.texts.clear();
    fake.ints.clear();
    EXPECT_EQ(c.getChannel(), "vivo");
    EXPECT_EQ(c.getAge(), 12);
    EXPECT_TRUE(c.getReward()) << "a missing method leaves the default";
    EXPECT_EQ(c.getSoftware(), "");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "getChannel：vivo"), lines.end());
    // At least one failure must be logged; just the word "failed" is looked for, not the full
    // text.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("failed") != std::string::npos; }),
              lines.end());
}

TEST_F(HostTest, InstanceFollowsTheLiveBridgeAcrossReloads) {
    Constant* first = &Load();
    EXPECT_EQ(Constant::instance, first);
    engine.LoadScene(1);
    // LoadScene takes effect during this frame, unlike the immediate load in Load(). The pointer
    // first must not be dereferenced afterwards.
    engine.Frame(0.02f);
    ASSERT_NE(Constant::instance, nullptr);
    EXPECT_EQ(Constant::instance->scene()->Name(), "Game");
    // A request of the old scene does not survive it: the new bridge has nothing pending.
    EXPECT_FALSE(Constant::instance->RewardPending());
    engine::Scene* s = engine.scene();
    Constant* second = s->CreateObject("Second")->AddComponent<Constant>();
    Constant* live = Constant::instance;
    EXPECT_NE(live, second) << "the first bridge stays the instance";
    s->Destroy(live->gameObject());
    engine.Frame(0.02f);
    // The waiting bridge takes over once the live one is destroyed, so instance does not keep
    // pointing at a dead object.
    EXPECT_EQ(Constant::instance, second);
}

TEST_F(HostTest, AgeIconShownOnlyForAgesWithAPicture) {
    build = [](engine::Scene& s) {
        auto* g = s.CreateObject("AgeIcon");
        g->AddComponent<engine::Button>();
        g->AddComponent<ButtonMgr>()->name = ButtonMgr::BTN::AGE;
        auto* e = s.CreateObject("ExitButtonHost");
        e->AddComponent<engine::Button>();
        e->AddComponent<ButtonMgr>()->name = ButtonMgr::BTN::EXIT;
    };
    Load();
    // Set between loading and the first frame, because the badge is chosen as the button starts.
    // No picture exists for 99, so the icon hides, while the exit button with the same component
    // is unaffected.
    Constant::instance->nAge = 99;
    engine.Frame(0.02f);
    EXPECT_FALSE(engine.scene()->FindIncludingInactive("AgeIcon")->activeSelf());
    EXPECT_TRUE(engine.scene()->FindIncludingInactive("ExitButtonHost")->activeSelf());
}

TEST_F(HostTest, StartupScreenFollowsTheChannel) {
    struct Case {
        std::string channel;
        bool panelShown;
        std::string lang;
        float loadsAfter;
    };
    // Two channels skip the notice and set a language, "en" for overseas and "zh" for none; oppo
    // shows the notice for 3 seconds.
    for (const Case& tc : std::vector<Case>{{"overseas", false, "en", 0.0f}, {"none", false, "zh", 0.0f}, {"oppo", true, "", 3.0f}}) {
        SCOPED_TRACE(tc.channel);
        // A stored language wins over the channel's choice, so the value from the previous round
        // has to go.
        engine::Prefs::DeleteAll();
        FakeHost& fake = InstallFake();
        fake.texts["getChannel"] = tc.channel;
        fake.texts["getRuanZhu"] = "某某工作室";
        fake.texts["getSoftware"] = "2024SR000000";
        build = [](engine::Scene& s) {
            auto* panel = s.CreateObject("HealthPanel");
            s.CreateObject("Agency", panel->transform())->AddComponent<engine::Label>();
            s.CreateObject("Software", panel->transform())->AddComponent<engine::Label>();
            auto* h = s.CreateObject("Health")->AddComponent<Health>();
            h->health = panel;
            h->nextSceneIndex = 1;
        };
        Load();
        engine.Frame(0.02f); // Health starts; a skipped notice loads the game at the end of this frame
        if (tc.panelShown) {
            auto* panel = engine.scene()->FindIncludingInactive("HealthPanel");
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->activeSelf());
            EXPECT_EQ(panel->transform()->Find("Agency")->GetComponent<engine::Label>()->text, "著作权人：某某工作室");
            EXPECT_EQ(panel->transform()->Find("Software")->GetComponent<engine::Label>()->text, "登记号：2024SR000000");
            // With the first frame this makes 141 frames of 0.02 s, or 2.82 s, just under the 3 s
            // limit. The 20 frames below bring it to 3.22 s, by which time the game scene must be
            // loaded.
            for (int i = 0; i < 140; ++i) engine.Frame(0.02f);
            EXPECT_EQ(engine.scene()->Name(), "Startup") << "the notice stays up for its full time";
            for (int i = 0; i < 20; ++i) engine.Frame(0.02f);
        } else {
            EXPECT_EQ(engine::Prefs::GetString("lang"), tc.lang);
        }
        EXPECT_EQ(engine.scene()->Name(), "Game");
    }
}

// The channel's language is a first choice: a language the player picked outlives the launches
// that skip the notice.
TEST_F(HostTest, StartupScreenKeepsAStoredLanguage) {
    for (const char* channel : {"none", "overseas", "hwedu"}) {
        SCOPED_TRACE(channel);
        engine::Prefs::DeleteAll();
        // Picks the opposite of the channel's own choice, "zh" where overseas would set "en" and
        // "en" where none would set "zh", so an overwritten value cannot go unnoticed.
        const std::string stored = std::string(channel) == "overseas" ? "zh" : "en";
        engine::Prefs::SetString("lang", stored);
        // The manager is a singleton that outlives scenes; without the reset it could still hold
        // the language of the previous round.
        game::LocalizationManager::ResetInstance();
        InstallFake().texts["getChannel"] = channel;
        build = [](engine::Scene& s) {
            auto* h = s.CreateObject("Health")->AddComponent<Health>();
            h->health = s.CreateObject("HealthPanel");
            h->nextSceneIndex = 1;
        };
        Load();
        engine.Frame(0.02f);
        EXPECT_EQ(engine::Prefs::GetString("lang"), stored);
        EXPECT_EQ(game::LocalizationManager::GetInstance().language, stored);
        EXPECT_EQ(engine.scene()->Name(), "Game");
    }
    // Leaves no language behind for the tests that run after this one.
    game::LocalizationManager::ResetInstance();
}

// Every age the host can report has its packaged badge.
TEST_F(HostTest, AgeIconShowsThePackagedBadgeOfEachAge) {
    for (int age : {8, 12, 16, 18}) {
        SCOPED_TRACE(age);
        build = [](engine::Scene& s) {
            auto* g = s.CreateObject("AgeIcon");
            g->AddComponent<engine::Image>();
            g->AddComponent<ButtonMgr>()->name = ButtonMgr::BTN::AGE;
        };
        Load();
        // Replaces the bridge's default before the button starts. Each round loads the scene anew,
        // so the badge is chosen again: age 12 gives "My/Textrues/12".
        Constant::instance->nAge = age;
        engine.Frame(0.02f);
        engine::GameObject* icon = engine.scene()->FindIncludingInactive("AgeIcon");
        EXPECT_TRUE(icon->activeSelf());
        EXPECT_EQ(icon->GetComponent<engine::Image>()->sprite, "My/Textrues/" + std::to_string(age));
    }
}

// Off the host the registration number is empty: its line is hidden, not shown as a bare caption.
TEST_F(HostTest, StartupNoticeHidesALineWithoutValueAndShowsTheAgeBadge) {
    build = [](engine::Scene& s) { content::BuildStartupScene(s); };
    Load();
    engine.Frame(0.02f);
    engine::Scene* s = engine.scene();
    // Off Android the channel is "xiaomi", which does not skip the notice, so the startup scene is
    // still there after one frame.
    ASSERT_EQ(s->Name(), "Startup");
    EXPECT_FALSE(s->FindIncludingInactive("Software")->activeSelf());
    engine::GameObject* agency = s->FindIncludingInactive("Agency");
    // Stated as a rule and not as a fixed result: the owner's line is visible exactly when the
    // bridge has a name for it.
    EXPECT_EQ(agency->activeSelf(), Constant::instance->getRuanZhu() != "");
    engine::GameObject* icon = s->FindIncludingInactive("AgeIcon");
    EXPECT_TRUE(icon->activeInHierarchy());
    // Off the host the age is the default 8, hence this badge.
    EXPECT_EQ(icon->GetComponent<engine::Image>()->sprite, "My/Textrues/8");
}
