/*
 * Runs the main menu in an engine scene and checks what its cards, panels and settings show,
 * refuse and store. The first fixture gives each test a preference folder of its own and registers
 * scene 0, which is filled either by the stock menu builder or by a function the test puts in
 * `build`. Nothing is built until Launch stores the coins, loads the scene and steps one frame, so
 * preferences, route tables and `build` have to be set before it and objects looked up after it.
 * The second fixture adds a game controller and a notice label, for tests that open panels, read
 * refusals or start a flight.
 */
#include "content/MenuBuilder.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightRules.h"
#include "game/flow/GameManager.h"
#include "game/menus/UIGameMenu.h"
#include "game/progression/CurrencyManager.h"
#include "game/progression/DailyRewardManager.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace game;

namespace {

// GoogleTest makes a new fixture object for each test, so `build` and `engine` start fresh.
// Preferences and the engine clock are global and outlive it, which is why SetUp and TearDown
// handle them by hand.
class MainMenuTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        // The test name is part of the path, so tests running at the same time in separate
        // processes do not share a folder. It is emptied first because a run that crashed never
        // reached TearDown.
        dir = std::filesystem::temp_directory_path() /
              ("skycrew_menu_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        engine::Prefs::Open(dir);
        // The daily reward would add 100 coins; today's claim is already recorded.
        engine::Prefs::SetString(DailyRewardManager::LastClaimKey, DailyRewardManager::TodayUtc());
        // The lambda reads `build` when the scene loads, not when it is registered, so a test or a
        // derived SetUp can still assign it afterwards.
        engine.RegisterScene(0, "Game", [this](engine::Scene& s) {
            if (build) {
                build(s);
                return;
            }
            auto* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->AddComponent<engine::RectTransform>()->Stretch();
            content::BuildMainMenu(s, canvas);
        });
    }
    void TearDown() override {
        // The store is closed before its folder is removed, so nothing is left open on a path that
        // no longer exists.
        engine::Prefs::CloseWithoutSaving();
        std::filesystem::remove_all(dir);
    }
    // The coins are stored before the load because the money manager takes its balance from this
    // key. The frame lets the new components run their first update before the test looks at them.
    // Calling this again builds a new scene, so pointers taken from the previous one must not be
    // used.
    void Launch(int coins) {
        engine::Prefs::SetInt("PlayerMoney", coins);
        engine.LoadSceneNow(0);
        engine.Frame(0.02f);
    }
    // Closed panels and popups are inactive, so the search has to include them. It gives null for
    // an unknown name.
    engine::GameObject* Find(const std::string& name) { return engine.scene()->FindIncludingInactive(name); }
    // The object has to exist, because the result of Find is used without a null check. The same
    // holds for TextUnder.
    engine::Button* ButtonOf(const std::string& name) { return Find(name)->GetComponent<engine::Button>(); }
    // Every card has children with the same names, such as "Price", so the search starts at the
    // card and not at the scene.
    std::string TextUnder(const std::string& card, const std::string& child) {
        return Find(card)->transform()->FindDeep(child)->GetComponent<engine::Label>()->text;
    }
    UIGameMenu& Menu() { return *engine.scene()->FindObjectOfType<UIGameMenu>(true); }

    std::filesystem::path dir;
    // Left empty, it means the stock menu on a stretched canvas.
    std::function<void(engine::Scene&)> build;
    // Declared last, so it is destroyed first, while the `build` function its scene callback
    // refers to still exists.
    engine::Engine engine;
};

} // namespace

TEST_F(MainMenuTest, RouteCardsAreInteractableOnlyWhenTheTicketIsAffordable) {
    // The two amounts lie on either side of the 20000 ticket of route 5: with 19999 its card is
    // off, with 20000 it is on. Card 4 is on for both, which shows that one coin changes the top
    // route alone.
    for (int coins : {19999, 20000}) {
        SCOPED_TRACE(coins);
        Launch(coins);
        for (int i = 0; i < FlightRules::RouteCount(); ++i) {
            const std::string card = "RouteCard" + std::to_string(i);
            ASSERT_NE(Find(card), nullptr);
            EXPECT_EQ(TextUnder(card, "Price"), std::to_string(FlightRules::Ticket(i)));
        }
        EXPECT_EQ(ButtonOf("RouteCard5")->interactable, coins >= 20000);
        EXPECT_TRUE(ButtonOf("RouteCard4")->interactable);
    }
    // Spending a coin turns the top route off within a frame.
    CurrencyManager::Instance->SpendMoney(1);
    // The loop ended with 20000 coins, so 19999 are left here. The menu notices the new balance
    // during a frame, not inside SpendMoney.
    engine.Frame(0.02f);
    EXPECT_FALSE(ButtonOf("RouteCard5")->interactable);
}

TEST_F(MainMenuTest, FleetCardsShowLevelEffectAndCostOrTheCap) {
    // Levels are read from preferences, so they are stored before Launch. Racks is put at its cap
    // and Wings below it, to get both forms of the card.
    engine::Prefs::SetInt(FlightRules::LevelKey(FleetUpgrade::Racks), 10);
    engine::Prefs::SetInt(FlightRules::LevelKey(FleetUpgrade::Wings), 2);
    Launch(1000000);
    EXPECT_EQ(TextUnder("FleetCard3", "Level"), "当前等级：10");
    EXPECT_EQ(TextUnder("FleetCard3", "Price"), "已满级");
    // With a million coins in hand, the cap is the only thing that can turn this card off.
    EXPECT_FALSE(ButtonOf("FleetCard3")->interactable);
    EXPECT_EQ(TextUnder("FleetCard1", "Level"), "当前等级：2");
    // Effect and cost are taken from the rules and not written out, so changing the upgrade tables
    // does not break this test.
    EXPECT_EQ(TextUnder("FleetCard1", "Effect"), FlightRules::Effect(FleetUpgrade::Wings));
    EXPECT_EQ(TextUnder("FleetCard1", "Price"), std::to_string(FlightRules::UpgradeCost(FleetUpgrade::Wings)));
    EXPECT_TRUE(ButtonOf("FleetCard1")->interactable);
}

TEST_F(MainMenuTest, FleetCardNeedsTheCostInHand) {
    // Starts one coin short and then adds exactly that coin, so a balance equal to the cost has to
    // be enough.
    const int cost = FlightRules::UpgradeCost(FleetUpgrade::FireSystem);
    Launch(cost - 1);
    EXPECT_FALSE(ButtonOf("FleetCard0")->interactable);
    CurrencyManager::Instance->AddMoney(1);
    engine.Frame(0.02f);
    EXPECT_TRUE(ButtonOf("FleetCard0")->interactable);
}

TEST_F(MainMenuTest, DetailsOnlyCardsGetTheMultiLineTexts) {
    engine::Prefs::SetInt(FlightRules::LevelKey(FleetUpgrade::Racks), 10);
    // The cards here have no button, price or level label. Three of them get a details label and
    // the others stay empty, so the refresh also has to get past cards with nothing to fill in.
    build = [](engine::Scene& s) {
        auto* m = s.CreateObject("Menu")->AddComponent<UIGameMenu>();
        m->routeCards.resize(6);
        m->fleetCards.resize(6);
        m->routeCards[2].details = s.CreateObject("RouteDetails")->AddComponent<engine::Label>();
        m->fleetCards[3].details = s.CreateObject("FleetDetails")->AddComponent<engine::Label>();
        m->fleetCards[0].details = s.CreateObject("FireDetails")->AddComponent<engine::Label>();
    };
    Launch(0);
    // Refreshes directly, so the texts below do not depend on what the frame in Launch has already
    // updated.
    Menu().RefreshFlightCards();
    auto text = [&](const char* n) { return Find(n)->GetComponent<engine::Label>()->text; };
    // A details label takes the whole card as one text: ticket, interval and wear, one per line.
    EXPECT_EQ(text("RouteDetails"), "机票 3900\n间隔 1365 至 1525 米\n耐久消耗 1.2 倍");
    // The third line depends on the level. At the cap it is the cap text, below it the cost
    // followed by the coin unit, which the separate price label of a full card leaves out.
    EXPECT_EQ(text("FleetDetails"), "当前等级：10\n" + FlightRules::Effect(FleetUpgrade::Racks) + "\n已满级");
    EXPECT_EQ(text("FireDetails"), "当前等级：0\n" + FlightRules::Effect(FleetUpgrade::FireSystem) + "\n" +
                                       std::to_string(FlightRules::UpgradeCost(FleetUpgrade::FireSystem)) + " 金币");
}

TEST_F(MainMenuTest, SettingsPopupSetsItsControlsFromStorageWithoutRaisingEvents) {
    // Each stored value differs from what its control starts with, so a control the menu failed to
    // set would show up.
    engine::Prefs::SetFloat("MusicVolume", 0.25f);
    engine::Prefs::SetFloat("SoundVolume", 0.5f);
    engine::Prefs::SetInt(UIGameMenu::NotificationsKey, 0);
    engine::Prefs::SetInt(UIGameMenu::RegionKey, 3);
    // Counts every event of the five controls. It is compared with zero before the player changes
    // below, which do raise events.
    int raised = 0;
    build = [&raised](engine::Scene& s) {
        auto* popup = s.CreateObject("Popup");
        // The popup is closed while the menu starts, so the stored values have to reach controls
        // on inactive objects too.
        popup->SetActive(false);
        auto* music = s.CreateObject("Music", popup->transform());
        // Under "Sound" inside "Music": the nearest named ancestor decides nothing, "Music" wins.
        auto* nested = s.CreateObject("Sound", music->transform());
        auto* musicSlider = s.CreateObject("Slider", nested->transform())->AddComponent<engine::Slider>();
        auto* sound = s.CreateObject("Sound", popup->transform());
        auto* soundSlider = s.CreateObject("Slider", sound->transform())->AddComponent<engine::Slider>();
        // This slider sits under neither "Music" nor "Sound", so the menu has to leave it at 0.
        auto* stray = s.CreateObject("Other", popup->transform())->AddComponent<engine::Slider>();
        auto* toggle = s.CreateObject("Toggle", popup->transform())->AddComponent<engine::Toggle>();
        // Switched on quietly, so the stored 0 has to turn it off and the set-up itself does not
        // add to the count.
        toggle->SetIsOnWithoutNotify(true);
        auto* dropdown = s.CreateObject("Region")->AddComponent<engine::Dropdown>();
        // Five options make the stored index 3 a valid choice.
        dropdown->options = {"a", "b", "c", "d", "e"};
        // The listeners are attached before the menu component exists, so an event raised while it
        // starts is counted as well.
        for (auto* sl : {musicSlider, soundSlider, stray}) sl->onValueChanged.AddEditorListener([&raised](float) { ++raised; });
        toggle->onValueChanged.AddEditorListener([&raised](bool) { ++raised; });
        dropdown->onValueChanged.AddEditorListener([&raised](int) { ++raised; });
        auto* m = s.CreateObject("Menu")->AddComponent<UIGameMenu>();
        m->settingsPopup = popup;
        m->RegionDropdown = dropdown;
        auto* notice = s.CreateObject("Notice");
        m->regionChangeNotif = notice;
        m->regionChangeNotifText = notice->AddComponent<engine::Label>();
    };
    Launch(0);
    auto* popup = Find("Popup");
    // Both sliders are called "Slider", so each is reached through its row. The music one lies a
    // level deeper, inside the nested "Sound", and needs the deep search; the other is reached
    // through direct children.
    auto* musicSlider = popup->transform()->FindDeep("Music")->FindDeep("Slider")->GetComponent<engine::Slider>();
    auto* soundSlider = popup->transform()->Find("Sound")->Find("Slider")->GetComponent<engine::Slider>();
    auto* stray = Find("Other")->GetComponent<engine::Slider>();
    auto* toggle = Find("Toggle")->GetComponent<engine::Toggle>();
    EXPECT_FLOAT_EQ(musicSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(soundSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(stray->value(), 0.0f);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(Find("Region")->GetComponent<engine::Dropdown>()->value(), 3);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(Find("Notice")->GetComponent<engine::Label>()->text, "当前为离线模式，地区选择仅保存到本地。");
    // The notice was created active, so the menu has filled in its text and hidden it.
    EXPECT_FALSE(Find("Notice")->activeSelf());

    // Player changes are stored at once.
    toggle->SetIsOn(true);
    // The fallback of -1 is neither on nor off, so a key that was never written fails the check.
    // The region check below works the same way.
    EXPECT_EQ(engine::Prefs::GetInt(UIGameMenu::NotificationsKey, -1), 1);
    Find("Region")->GetComponent<engine::Dropdown>()->SetValue(1);
    EXPECT_EQ(engine::Prefs::GetInt(UIGameMenu::RegionKey, -1), 1);
    Menu().OpenSettings();
    EXPECT_TRUE(popup->activeSelf());
    Menu().CloseSettings();
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(MainMenuTest, MenuIsBuiltWithTheNamesTheGameLooksFor) {
    Launch(0);
    // The lookup includes inactive objects, so this checks that they exist, not that they are
    // open.
    for (const char* name : {"MainMenu", "Bottom_Menu", "Button_Start", "RoutePanel", "FleetPanel", "SettingsPopup",
                             "MoneyNode", "MoneyText", "EarnedPrompt", "ADButton", "LooksButton", "DailyRewardPopup",
                             "RegionDropdown", "OnlinePanel", "CloseRoutes", "CloseFleet"})
        EXPECT_NE(Find(name), nullptr) << name;
    EXPECT_EQ(Find("MoneyText")->GetComponent<engine::Label>()->text, "0");
    EXPECT_FALSE(Find("RoutePanel")->activeSelf());
    // Without a game controller the flight menus stay closed.
    Menu().OpenRoutes();
    EXPECT_FALSE(Find("RoutePanel")->activeSelf());
}

namespace {

// The menu with a game controller whose notification line is a plain label.
class MenuWithControllerTest : public MainMenuTest {
protected:
    // The base set-up comes first because it opens the preferences and registers the scene. The
    // builder assigned afterwards is picked up when Launch loads that scene.
    void SetUp() override {
        MainMenuTest::SetUp();
        build = [](engine::Scene& s) {
            auto* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->AddComponent<engine::RectTransform>()->Stretch();
            content::BuildMainMenu(s, canvas);
            auto* gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            gm->notifText = s.CreateObject("Notice")->AddComponent<engine::Label>();
        };
    }
    void TearDown() override {
        std::string error;
        // The route tables belong to the whole process, and a test may have replaced them with
        // FlightRules::Use. Loading them again keeps that change from reaching the next test.
        ASSERT_TRUE(FlightRules::Load(error)) << error;
        MainMenuTest::TearDown();
    }
    std::string Notice() { return Find("Notice")->GetComponent<engine::Label>()->text; }
    // Sends a pointer release and does not use Click, because a card that is not interactable
    // still has to tell the player why it refuses.
    void Release(const std::string& button) { ButtonOf(button)->OnPointerUp({0, 0}, true); }
};

} // namespace

TEST_F(MenuWithControllerTest, AnUnaffordableCardSaysWhyAndStillRefuses) {
    // Puts one upgrade at its cap, so the same test sees both reasons for a refusal: too few coins
    // and nothing left to buy.
    engine::Prefs::SetInt(FlightRules::LevelKey(FleetUpgrade::Racks), 10);
    Launch(100);
    Menu().OpenRoutes();
    Release("RouteCard1");
    // The ticket costs 1500 and 100 coins are in hand, so 1400 are missing.
    EXPECT_EQ(Notice(), "金币不足：机票 1500 金币，还差 1400 金币");
    EXPECT_FALSE(FlightEconomy::Instance->Active);
    EXPECT_EQ(CurrencyManager::Instance->currentMoney, 100);
    Menu().OpenFleet();
    Release("FleetCard0");
    // The same sum for the upgrade: 300 less 100 leaves 200 missing.
    EXPECT_EQ(Notice(), "金币不足：升级需要 300 金币，还差 200 金币");
    EXPECT_EQ(FlightRules::Level(FleetUpgrade::FireSystem), 0);
    Release("FleetCard3");
    EXPECT_EQ(Notice(), "已满级");
    // An affordable card buys as before and says nothing.
    Find("Notice")->GetComponent<engine::Label>()->text = "";
    // 100 and 200 make exactly the 300 the upgrade costs. The frame after it lets the card become
    // interactable before it is released.
    CurrencyManager::Instance->AddMoney(200);
    engine.Frame(0.02f);
    Release("FleetCard0");
    EXPECT_EQ(FlightRules::Level(FleetUpgrade::FireSystem), 1);
    EXPECT_EQ(Notice(), "");
}

// A seventh route in the data file becomes a seventh card, with its name, ticket and interval,
// and can be flown: nothing in the code counts the routes.
TEST_F(MenuWithControllerTest, ASeventhRouteInTheTablesGetsItsOwnCard) {
    // Works on a copy of the tables. The new route starts as a copy of the last one, so the fields
    // not set here keep usable values.
    FlightRules::Table table = FlightRules::Tables();
    FlightRules::Table::Route extra = table.routes.back();
    extra.name = "极地航线";
    extra.ticket = 25000;
    extra.intervalMin = 600;
    extra.intervalMax = 720;
    table.routes.push_back(extra);
    // The tables are replaced before Launch because the menu makes its cards while the scene is
    // being built.
    FlightRules::Use(table);
    Launch(30000);
    ASSERT_NE(Find("RouteCard6"), nullptr);
    // Object names count from 0, so seven routes end at "RouteCard6", while the number shown to
    // the player counts from 1 and reads 7.
    EXPECT_EQ(Find("RouteCard7"), nullptr);
    EXPECT_EQ(TextUnder("RouteCard6", "Name"), "极地航线");
    EXPECT_EQ(TextUnder("RouteCard6", "Price"), "25000");
    EXPECT_EQ(TextUnder("RouteCard6", "Interval"), "事件间隔 600 至 720 米");
    EXPECT_EQ(TextUnder("RouteCard6", "Number"), "航线 7");
    EXPECT_TRUE(ButtonOf("RouteCard6")->interactable);
    // The seven cards do not overlap one another.
    std::vector<engine::Rect> rects;
    for (int i = 0; i < 7; ++i) rects.push_back(Find("RouteCard" + std::to_string(i))->GetComponent<engine::RectTransform>()->WorldRect());
    // The inner loop starts after `a`, so each pair is compared once and no card with itself: 21
    // pairs for seven cards.
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b) {
            // Two rectangles are apart when one ends before the other begins on either axis.
            // Touching edges count as apart because of the `<=`.
            const bool apart = rects[a].x + rects[a].width <= rects[b].x || rects[b].x + rects[b].width <= rects[a].x ||
                               rects[a].y + rects[a].height <= rects[b].y || rects[b].y + rects[b].height <= rects[a].y;
            EXPECT_TRUE(apart) << a << " " << b;
        }
    Menu().OpenRoutes();
    Release("RouteCard6");
    EXPECT_TRUE(FlightEconomy::Instance->Active);
    EXPECT_EQ(FlightEconomy::Instance->Route, 6);
    // The flight took the new ticket from the balance: 30000 less 25000.
    EXPECT_EQ(CurrencyManager::Instance->currentMoney, 5000);
}

// The cards end above the line that reads "准备离线飞行" and above the bottom bar.
TEST_F(MenuWithControllerTest, CardsLeaveTheBottomOfTheScreenFree) {
    Launch(0);
    // World rectangles grow downwards, so `y` is the top edge of the bar and `y + height` below is
    // the lower edge of a card.
    const float bottomBarTop = Find("Bottom_Menu")->GetComponent<engine::RectTransform>()->WorldRect().y;
    struct Cards { const char* prefix; int count; };
    // Both counts come from the rules, so a route or upgrade added to the tables is checked here
    // as well.
    for (Cards cards : {Cards{"RouteCard", FlightRules::RouteCount()}, Cards{"FleetCard", FlightRules::UpgradeCount()}})
        for (int i = 0; i < cards.count; ++i) {
            const std::string prefix = cards.prefix;
            const engine::Rect r = Find(prefix + std::to_string(i))->GetComponent<engine::RectTransform>()->WorldRect();
            // The waiting line sits 100 units above the bottom edge, 44 high.
            EXPECT_LE(r.y + r.height, engine::Canvas::ScreenSize().y - 144.0f) << prefix << i;
            // Strictly less, so a card may not even touch the bar, while it may end exactly at the
            // waiting line.
            EXPECT_LT(r.y + r.height, bottomBarTop) << prefix << i;
        }
}

TEST_F(MenuWithControllerTest, DailyCoinsShowWhenThePopupIsAcknowledged) {
    // SetUp recorded today's claim; without that key the reward of 100 coins is due again, and 500
    // becomes 600.
    engine::Prefs::DeleteKey(DailyRewardManager::LastClaimKey);
    Launch(500);
    EXPECT_TRUE(Find("DailyRewardPopup")->activeSelf());
    // Credited and saved at once; only the shown count waits.
    EXPECT_EQ(CurrencyManager::Instance->currentMoney, 600);
    EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney"), 600);
    EXPECT_EQ(Find("MoneyText")->GetComponent<engine::Label>()->text, "500");
    // Click returns whether the button took it, so a disabled or missing handler on the popup's
    // button stops the test here.
    ASSERT_TRUE(ButtonOf("DailyOk")->Click());
    EXPECT_FALSE(Find("DailyRewardPopup")->activeSelf());
    EXPECT_EQ(Find("MoneyText")->GetComponent<engine::Label>()->text, "600");
}

TEST_F(MenuWithControllerTest, PrivacyButtonOpensThePackagedPolicy) {
    Launch(0);
    ASSERT_TRUE(Find("PrivacyButton")->activeSelf());
    ASSERT_TRUE(ButtonOf("PrivacyButton")->Click());
    EXPECT_TRUE(Find("PrivacyPanel")->activeSelf());
    const std::string text = Find("PolicyText")->GetComponent<engine::Label>()->text;
    // Looks for one phrase, so the rest of the policy can be reworded freely. The whole text is
    // printed if the phrase is missing.
    EXPECT_NE(text.find("隐私政策"), std::string::npos) << text;
    ASSERT_TRUE(ButtonOf("ClosePrivacy")->Click());
    EXPECT_FALSE(Find("PrivacyPanel")->activeSelf());
}

// The settings controls show their stored values: the fill and the knob of each slider sit at
// its value, and the switch reads off when off.
TEST_F(MenuWithControllerTest, SettingsControlsShowTheirValues) {
    // The two volumes differ, so rows that were swapped would be noticed.
    engine::Prefs::SetFloat("MusicVolume", 0.25f);
    engine::Prefs::SetFloat("SoundVolume", 0.75f);
    engine::Prefs::SetInt(UIGameMenu::NotificationsKey, 0);
    Launch(0);
    auto* popup = Find("SettingsPopup")->transform();
    struct Case { const char* row; float value; };
    for (Case c : {Case{"Music", 0.25f}, Case{"Sound", 0.75f}}) {
        SCOPED_TRACE(c.row);
        auto* slider = popup->FindDeep(c.row)->FindDeep("Slider")->GetComponent<engine::Slider>();
        ASSERT_TRUE(slider->fillImage);
        EXPECT_FLOAT_EQ(slider->fillImage->fillAmount, c.value);
        EXPECT_NE(slider->fillImage->fill, engine::Image::Fill::None);
        ASSERT_TRUE(slider->handleRect);
        const engine::Rect bar = slider->GetComponent<engine::RectTransform>()->WorldRect();
        const engine::Rect knob = slider->handleRect->WorldRect();
        // The middle of the knob has to lie at the value's share of the bar. On a bar 400 wide
        // that starts at 100, a value of 0.25 puts it at 200.
        EXPECT_NEAR(knob.x + knob.width * 0.5f, bar.x + bar.width * c.value, 0.01f);
        // The fill has to follow a quiet change too, since the menu sets stored values without
        // raising events.
        slider->SetValueWithoutNotify(0.5f);
        EXPECT_FLOAT_EQ(slider->fillImage->fillAmount, 0.5f);
    }
    auto* toggle = popup->FindDeep("Notifications")->FindDeep("Toggle")->GetComponent<engine::Toggle>();
    ASSERT_TRUE(toggle->knob);
    const engine::Rect track = toggle->GetComponent<engine::RectTransform>()->WorldRect();
    // Reads the rectangle anew on each call because the knob moves with the switch, while the
    // track stays where it is.
    auto knobCentre = [&] {
        const engine::Rect k = toggle->knob->WorldRect();
        return k.x + k.width * 0.5f;
    };
    EXPECT_FALSE(toggle->isOn());
    EXPECT_LT(knobCentre(), track.x + track.width * 0.5f);
    EXPECT_EQ(toggle->background->color, toggle->offColor);
    toggle->SetIsOn(true);
    EXPECT_GT(knobCentre(), track.x + track.width * 0.5f);
    EXPECT_EQ(toggle->background->color, toggle->onColor);
    // Switched back once more, so the knob is seen to return and not only to move one way.
    toggle->SetIsOn(false);
    EXPECT_LT(knobCentre(), track.x + track.width * 0.5f);
}
