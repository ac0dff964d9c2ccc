/*
 * Checks the coin sums, the stored balance, video and daily rewards, the prompt for coins earned
 * in a flight, and the cooldown read-out. The sums and the date format are tested as plain
 * functions; the rest run in a scene with a preferences folder of their own and a clock read from
 * the fixture. A test first sets flags, stored values and the date, then calls Launch, because the
 * scene is built and its components read their stored state at that point. Calling Launch again
 * plays the part of a restart. StoredOnDisk reopens the preferences without saving, so a value
 * that was never written out does not show up.
 */
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/host/Constant.h"
#include "game/progression/CoinMath.h"
#include "game/progression/Coins.h"
#include "game/progression/CurrencyManager.h"
#include "game/progression/DailyRewardManager.h"
#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

using namespace game;
using namespace std::chrono;

namespace {

constexpr int Max = CoinMath::MaxCoins;

// 2024-03-10 12:00 UTC and helpers to move around it.
system_clock::time_point Day(int offsetDays) {
    // Noon leaves room on both sides of midnight: eleven hours later is still the same UTC date,
    // while an offset of one day lands on the next.
    return sys_days{year{2024} / March / 10} + hours{12} + days{offsetDays};
}

class CoinsTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        // The test name gives each test its own folder. Removing it first clears what an aborted
        // run may have left, which would otherwise load as a balance or a claimed day.
        dir = std::filesystem::temp_directory_path() /
              ("skycrew_coins_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        engine::Prefs::Open(dir);
        // The clock captures the fixture and reads now at each call, so a test can move the date
        // between launches. TearDown must clear it, since the fixture is destroyed after each test
        // and the capture would dangle.
        DailyRewardManager::SetClock([this] { return now; });
        engine.RegisterScene(0, "Game", [this](engine::Scene& s) { Build(s); });
    }
    void TearDown() override {
        DailyRewardManager::SetClock(nullptr);
        // Closed before the folder is removed, and without saving, so the preferences are no
        // longer open on a folder that is gone.
        engine::Prefs::CloseWithoutSaving();
        std::filesystem::remove_all(dir);
    }
    // Runs on each load and reads withManager and withDaily then, so a test must set them before
    // Launch. The host bridge and the menu are there in either case.
    void Build(engine::Scene& s) {
        s.CreateObject("HostBridge")->AddComponent<Constant>();
        s.CreateObject("MainMenu");
        if (withManager) {
            auto* prompt = s.CreateObject("EarnedPrompt");
            auto* ad = s.CreateObject("ADButton", prompt->transform());
            ad->AddComponent<engine::Button>();
            s.CreateObject("LooksButton (1)", prompt->transform())->AddComponent<engine::Button>();
            auto* m = s.CreateObject("Coins")->AddComponent<CurrencyManager>();
            m->moneyText = s.CreateObject("MoneyText")->AddComponent<engine::Label>();
            m->earned = s.CreateObject("Earned", prompt->transform())->AddComponent<engine::Label>();
            m->EarnedPrompt = prompt;
            m->doublerButton = ad;
        }
        if (withDaily) {
            auto* popup = s.CreateObject("Popup");
            // Starts hidden, so a popup that shows after a launch was opened by the daily reward.
            popup->SetActive(false);
            auto* d = s.CreateObject("Daily")->AddComponent<DailyRewardManager>();
            d->rewardPopup = popup;
            d->rewardText = s.CreateObject("RewardText", popup->transform())->AddComponent<engine::Label>();
        }
    }
    // Loads the scene and runs its first frame (components start).
    void Launch() {
        engine.LoadSceneNow(0);
        engine.Frame(0.02f);
    }
    // What a relaunch of the program would read from disk.
    int StoredOnDisk(const char* key = CurrencyManager::MoneyKey) {
        // Dropping the values in memory is the point: what is read next comes from the folder.
        // Later reads in the same test also see the reloaded values. The default of -999 tells a
        // missing key from a stored 0.
        engine::Prefs::CloseWithoutSaving();
        engine::Prefs::Open(dir);
        return engine::Prefs::GetInt(key, -999);
    }
    std::string Text(const char* name) { return engine.scene()->FindIncludingInactive(name)->GetComponent<engine::Label>()->text; }
    // Reads the object's own flag, not its parent's, so the ad button can be judged apart from the
    // prompt that holds it. The lookup includes inactive objects because a hidden one must be
    // found too.
    bool Shown(const char* name) { return engine.scene()->FindIncludingInactive(name)->activeSelf(); }

    std::filesystem::path dir;
    system_clock::time_point now = Day(0);
    bool withManager = true;
    bool withDaily = false;
    // Declared last and so destroyed first: the scene goes while the flags and the date it may
    // still read exist.
    engine::Engine engine;
};

} // namespace

TEST(CoinMathTest, SumsSaturateAndEarnedAmountsNeverGoNegative) {
    EXPECT_EQ(CoinMath::Add(Max, 1), Max);
    EXPECT_EQ(CoinMath::Add(Max, Max), Max);
    EXPECT_EQ(CoinMath::Add(5, -10), 0);
    // Twice 1500000000 is 3000000000, which is past the int limit of 2147483647 and must clamp
    // instead of wrapping to a negative balance.
    EXPECT_EQ(CoinMath::Double(1500000000), Max);
    EXPECT_EQ(CoinMath::Double(60), 120);
    struct Case {
        int balance;
        std::optional<int> start;
        int earned;
    };
    // A start of 0 is valid and counts the whole balance, while a missing or negative start earns
    // nothing. In the last case a plain subtraction would overflow. Its start is written as a
    // difference because 2147483648 does not fit an int literal.
    for (const Case& c : {Case{500, 200, 300}, Case{100, 300, 0}, Case{500, std::nullopt, 0}, Case{500, -1, 0},
                          Case{Max, 0, Max}, Case{0, Max, 0}, Case{Max, -2147483647 - 1, 0}}) {
        EXPECT_EQ(CoinMath::EarnedSince(c.balance, c.start), c.earned) << c.balance;
    }
}

TEST(CoinMathTest, SecondsLeftRoundUpAndStayInTheIntRange) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        float remaining;
        int seconds;
    } cases[] = {{0.0f, 0}, {-5.0f, 0}, {0.1f, 1}, {2.5f, 3}, {3.0f, 3}, {2147483520.0f, 2147483520},
                 {2147483647.0f, Max}, {1e30f, Max}, {inf, Max}, {-inf, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(CoinMath::SecondsLeft(c.remaining), c.seconds) << c.remaining;
}

TEST_F(CoinsTest, BalanceSaturatesAndEveryChangeReachesTheDisk) {
    // Stored before Launch, as the manager takes its balance from there. One below the limit,
    // adding 5 has to stop at the limit.
    engine::Prefs::SetInt(CurrencyManager::MoneyKey, Max - 1);
    Launch();
    CurrencyManager& m = *CurrencyManager::Instance;
    m.AddMoney(5);
    EXPECT_EQ(m.currentMoney, Max);
    EXPECT_EQ(Text("MoneyText"), "2147483647");
    EXPECT_EQ(StoredOnDisk(), Max);
    m.AddMoney(0);
    m.AddMoney(-7);
    EXPECT_EQ(m.currentMoney, Max);
    EXPECT_TRUE(m.SpendMoney(47));
    EXPECT_EQ(StoredOnDisk(), Max - 47);
    // Spending nothing succeeds, but a negative price is refused, as it would add coins.
    EXPECT_TRUE(m.SpendMoney(0));
    EXPECT_FALSE(m.SpendMoney(-5));
    // One coin more than the balance. The 47 spent above keep this sum itself from overflowing.
    EXPECT_FALSE(m.SpendMoney(m.currentMoney + 1));
    EXPECT_EQ(m.currentMoney, Max - 47);
    m.StartMatch();
    EXPECT_EQ(StoredOnDisk(CurrencyManager::MatchStartKey), Max - 47);
}

TEST_F(CoinsTest, NegativeStoredBalanceLoadsAsZero) {
    engine::Prefs::SetInt(CurrencyManager::MoneyKey, -300);
    Launch();
    EXPECT_EQ(CurrencyManager::Instance->currentMoney, 0);
    EXPECT_EQ(Text("MoneyText"), "0");
}

TEST_F(CoinsTest, VideoRewardPaysOncePerCallbackWithOrWithoutAManager) {
    for (bool manager : {true, false}) {
        SCOPED_TRACE(manager ? "manager" : "no manager");
        // The second pass has no manager, so the reward goes straight to the stored balance. There
        // -20 counts as 0, which gives 500 and not 480; with a manager, 100 becomes 600.
        engine::Prefs::SetInt(CurrencyManager::MoneyKey, manager ? 100 : -20);
        withManager = manager;
        Launch();
        auto callback = CurrencyManager::CreateVideoRewardCallback();
        callback();
        // Each callback pays a single time, so this repeat adds nothing. A second callback carries
        // its own payment.
        callback();
        EXPECT_EQ(StoredOnDisk(), manager ? 600 : 500);
        auto another = CurrencyManager::CreateVideoRewardCallback();
        another();
        EXPECT_EQ(StoredOnDisk(), manager ? 1100 : 1000) << "a fresh request pays again";
    }
}

TEST_F(CoinsTest, WatchingAVideoOffAndroidCreditsAtOnce) {
    Launch();
    CurrencyManager::Instance->WatchAdForCoins();
    EXPECT_EQ(CurrencyManager::Instance->currentMoney, 500);
    // The host repeating its message afterwards pays nothing more.
    Constant::instance->OnRewardEarned();
    EXPECT_EQ(CurrencyManager::Instance->currentMoney, 500);
}

TEST_F(CoinsTest, DailyRewardOncePerUtcDaySurvivingARelaunch) {
    withDaily = true;
    Launch();
    EXPECT_EQ(CurrencyManager::Instance->currentMoney, 100);
    EXPECT_EQ(Text("RewardText"), "+100");
    // The shown balance takes the grant when the popup is acknowledged.
    EXPECT_EQ(Text("MoneyText"), "0");
    EXPECT_TRUE(Shown("Popup"));
    // Killed right after the grant: the claim and the coins are on disk together.
    EXPECT_EQ(StoredOnDisk(), 100);
    DailyRewardManager::Instance->ClosePopup();
    EXPECT_EQ(Text("MoneyText"), "100");
    EXPECT_EQ(engine::Prefs::GetString(DailyRewardManager::LastClaimKey), "20240310");

    now = Day(0) + hours{11}; // 23:00 UTC the same day
    // The scene is built anew with a hidden popup, so the stored claim date alone decides whether
    // the reward is given again.
    Launch();
    EXPECT_EQ(CurrencyManager::Instance->currentMoney, 100);
    EXPECT_FALSE(Shown("Popup"));

    now = Day(1);
    Launch();
    EXPECT_EQ(CurrencyManager::Instance->currentMoney, 200);

    // The clock still says 11 March, so putting the claim back to the 10th makes the reward due
    // once more.
    engine::Prefs::SetString(DailyRewardManager::LastClaimKey, "20240310");
    Launch();
    EXPECT_EQ(CurrencyManager::Instance->currentMoney, 300) << "a stored date of yesterday grants again";
}

TEST_F(CoinsTest, DailyRewardWithoutAManagerCreditsTheStoredBalance) {
    withManager = false;
    withDaily = true;
    engine::Prefs::SetInt(CurrencyManager::MoneyKey, 40);
    Launch();
    EXPECT_EQ(Text("RewardText"), "+100");
    // Adds the daily 100 to the stored 40. This call also reopens the preferences, so the claim
    // date checked next comes from disk as well.
    EXPECT_EQ(StoredOnDisk(), 140);
    EXPECT_EQ(engine::Prefs::GetString(DailyRewardManager::LastClaimKey), "20240310");
}

TEST(DailyRewardDateTest, FormatsTheUtcDate) {
    // One minute before midnight still belongs to the old day, and the next case shows month and
    // day padded to two digits.
    EXPECT_EQ(DailyRewardManager::FormatUtcDate(sys_days{year{2023} / December / 31} + hours{23} + minutes{59}), "20231231");
    EXPECT_EQ(DailyRewardManager::FormatUtcDate(sys_days{year{2024} / January / 1}), "20240101");
}

TEST_F(CoinsTest, EarnedPromptShowsCoinsSinceTheFlightStarted) {
    struct Case {
        int balance;
        std::optional<int> start;
        std::string label;
        bool doubler;
    };
    // 900 - 600 gives +300 and offers the doubler. The others, a balance below the start, no start
    // and a negative start, show +0 and hide it, as there is nothing to double.
    for (const Case& c : {Case{900, 600, "+300 金币", true}, Case{100, 600, "+0 金币", false},
                          Case{900, std::nullopt, "+0 金币", false}, Case{900, -50, "+0 金币", false}}) {
        SCOPED_TRACE(c.label);
        // Clears the start stored by an earlier case, or the case without one would find it.
        engine::Prefs::DeleteAll();
        engine::Prefs::SetInt(CurrencyManager::MoneyKey, c.balance);
        if (c.start) engine::Prefs::SetInt(CurrencyManager::MatchStartKey, *c.start);
        engine::Prefs::SetInt(CurrencyManager::PromptPendingKey, 1);
        Launch();
        EXPECT_FALSE(Shown("EarnedPrompt"));
        // Already cleared while the prompt is still hidden, so a restart before it appears does
        // not bring it up again. The ten frames below give it 0.2 s to open.
        EXPECT_EQ(StoredOnDisk(CurrencyManager::PromptPendingKey), 0) << "the prompt opens once only";
        for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
        EXPECT_TRUE(Shown("EarnedPrompt"));
        EXPECT_FALSE(Shown("MainMenu"));
        EXPECT_EQ(Text("Earned"), c.label);
        EXPECT_EQ(Shown("ADButton"), c.doubler);
    }
}

TEST_F(CoinsTest, DoublingTheEarnedAmountPaysItOnceMore) {
    engine::Prefs::SetInt(CurrencyManager::MoneyKey, 900);
    engine::Prefs::SetInt(CurrencyManager::MatchStartKey, 600);
    Launch();
    CurrencyManager& m = *CurrencyManager::Instance;
    m.ShowEarnedPrompt();
    engine.scene()->FindIncludingInactive("ADButton")->GetComponent<engine::Button>()->Click();
    // The flight earned 900 - 600 = 300, and the click pays another 300. The label then shows the
    // doubled sum, 600, not the balance.
    EXPECT_EQ(m.currentMoney, 1200);
    EXPECT_EQ(Text("Earned"), "600");
    EXPECT_FALSE(Shown("EarnedPrompt"));
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_EQ(StoredOnDisk(), 1200);
    // A late message from the host finds the reward already paid and must not add a third share.
    Constant::instance->OnRewardEarned();
    EXPECT_EQ(m.currentMoney, 1200);
}

TEST_F(CoinsTest, CoinsCooldownReadOutAndNonFiniteStoredValue) {
    withManager = false;
    engine::Prefs::SetFloat(Coins::CooldownKey, std::numeric_limits<float>::quiet_NaN());
    engine.RegisterScene(1, "Coins", [](engine::Scene& s) {
        auto* c = s.CreateObject("Watcher")->AddComponent<Coins>();
        auto* shown = s.CreateObject("Shown");
        // The null entry stands for an unset reference and must not keep the target hidden.
        c->requiredObjects = {shown, nullptr};
        c->target = s.CreateObject("Target");
        c->cooldown = s.CreateObject("Cooldown")->AddComponent<engine::Label>();
        c->watchadButton = s.CreateObject("Ad");
    });
    engine.LoadSceneNow(1);
    engine.Frame(0.02f);
    auto* c = engine.scene()->FindObjectOfType<Coins>();
    // The stored NaN is replaced by 0, meaning no cooldown; any comparison with NaN is false, so
    // it could never be seen to run out.
    EXPECT_EQ(c->nextAvailableAt, 0.0f);
    EXPECT_TRUE(Shown("Target"));
    EXPECT_FALSE(Shown("Ad"));
    EXPECT_EQ(Text("Cooldown"), "");
    c->nextAvailableAt = engine::Time::UnscaledTime() + 2.5f;
    engine.Frame(0.02f);
    // A frame later about 2.48 s remain, which round up to 3.
    EXPECT_EQ(Text("Cooldown"), "3");
    c->nextAvailableAt = 1e30f; // a stored cooldown far beyond the int range
    engine.Frame(0.02f);
    EXPECT_EQ(Text("Cooldown"), "2147483647");
    engine.scene()->FindIncludingInactive("Shown")->SetActive(false);
    engine.Frame(0.02f);
    EXPECT_FALSE(Shown("Target"));
}
