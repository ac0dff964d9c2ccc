#include "content/MenuBuilder.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/flight/FlightRules.h"
#include "game/menus/UIGameMenu.h"
#include "game/progression/CurrencyManager.h"
#include "game/progression/DailyRewardManager.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace game;

namespace {

class MainMenuTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        dir = std::filesystem::temp_directory_path() /
              ("skycrew_menu_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        engine::Prefs::Open(dir);
        // The daily reward would add 100 coins; today's claim is already recorded.
        engine::Prefs::SetString(DailyRewardManager::LastClaimKey, DailyRewardManager::TodayUtc());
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
        engine::Prefs::CloseWithoutSaving();
        std::filesystem::remove_all(dir);
    }
    void Launch(int coins) {
        engine::Prefs::SetInt("PlayerMoney", coins);
        engine.LoadSceneNow(0);
        engine.Frame(0.02f);
    }
    engine::GameObject* Find(const std::string& name) { return engine.scene()->FindIncludingInactive(name); }
    engine::Button* ButtonOf(const std::string& name) { return Find(name)->GetComponent<engine::Button>(); }
    std::string TextUnder(const std::string& card, const std::string& child) {
        return Find(card)->transform()->FindDeep(child)->GetComponent<engine::Label>()->text;
    }
    UIGameMenu& Menu() { return *engine.scene()->FindObjectOfType<UIGameMenu>(true); }

    std::filesystem::path dir;
    std::function<void(engine::Scene&)> build;
    engine::Engine engine;
};

} // namespace

TEST_F(MainMenuTest, RouteCardsAreInteractableOnlyWhenTheTicketIsAffordable) {
    for (int coins : {19999, 20000}) {
        SCOPED_TRACE(coins);
        Launch(coins);
        for (int i = 0; i < 6; ++i) {
            const std::string card = "RouteCard" + std::to_string(i);
            ASSERT_NE(Find(card), nullptr);
            EXPECT_EQ(TextUnder(card, "Price"), std::to_string(FlightRules::Ticket(i)));
        }
        EXPECT_EQ(ButtonOf("RouteCard5")->interactable, coins >= 20000);
        EXPECT_TRUE(ButtonOf("RouteCard4")->interactable);
    }
    // Spending a coin turns the top route off within a frame.
    CurrencyManager::Instance->SpendMoney(1);
    engine.Frame(0.02f);
    EXPECT_FALSE(ButtonOf("RouteCard5")->interactable);
}

TEST_F(MainMenuTest, FleetCardsShowLevelEffectAndCostOrTheCap) {
    engine::Prefs::SetInt(FlightRules::LevelKey(FleetUpgrade::Racks), 10);
    engine::Prefs::SetInt(FlightRules::LevelKey(FleetUpgrade::Wings), 2);
    Launch(1000000);
    EXPECT_EQ(TextUnder("FleetCard3", "Level"), "当前等级：10");
    EXPECT_EQ(TextUnder("FleetCard3", "Price"), "已满级");
    EXPECT_FALSE(ButtonOf("FleetCard3")->interactable);
    EXPECT_EQ(TextUnder("FleetCard1", "Level"), "当前等级：2");
    EXPECT_EQ(TextUnder("FleetCard1", "Effect"), FlightRules::Effect(FleetUpgrade::Wings));
    EXPECT_EQ(TextUnder("FleetCard1", "Price"), std::to_string(FlightRules::UpgradeCost(FleetUpgrade::Wings)));
    EXPECT_TRUE(ButtonOf("FleetCard1")->interactable);
}

TEST_F(MainMenuTest, FleetCardNeedsTheCostInHand) {
    const int cost = FlightRules::UpgradeCost(FleetUpgrade::FireSystem);
    Launch(cost - 1);
    EXPECT_FALSE(ButtonOf("FleetCard0")->interactable);
    CurrencyManager::Instance->AddMoney(1);
    engine.Frame(0.02f);
    EXPECT_TRUE(ButtonOf("FleetCard0")->interactable);
}

TEST_F(MainMenuTest, DetailsOnlyCardsGetTheMultiLineTexts) {
    engine::Prefs::SetInt(FlightRules::LevelKey(FleetUpgrade::Racks), 10);
    build = [](engine::Scene& s) {
        auto* m = s.CreateObject("Menu")->AddComponent<UIGameMenu>();
        m->routeCards.resize(6);
        m->fleetCards.resize(6);
        m->routeCards[2].details = s.CreateObject("RouteDetails")->AddComponent<engine::Label>();
        m->fleetCards[3].details = s.CreateObject("FleetDetails")->AddComponent<engine::Label>();
        m->fleetCards[0].details = s.CreateObject("FireDetails")->AddComponent<engine::Label>();
    };
    Launch(0);
    Menu().RefreshFlightCards();
    auto text = [&](const char* n) { return Find(n)->GetComponent<engine::Label>()->text; };
    EXPECT_EQ(text("RouteDetails"), "机票 3900\n间隔 1365 至 1525 米\n耐久消耗 1.2 倍");
    EXPECT_EQ(text("FleetDetails"), "当前等级：10\n" + FlightRules::Effect(FleetUpgrade::Racks) + "\n已满级");
    EXPECT_EQ(text("FireDetails"), "当前等级：0\n" + FlightRules::Effect(FleetUpgrade::FireSystem) + "\n" +
                                       std::to_string(FlightRules::UpgradeCost(FleetUpgrade::FireSystem)) + " 金币");
}

TEST_F(MainMenuTest, SettingsPopupSetsItsControlsFromStorageWithoutRaisingEvents) {
    engine::Prefs::SetFloat("MusicVolume", 0.25f);
    engine::Prefs::SetFloat("SoundVolume", 0.5f);
    engine::Prefs::SetInt(UIGameMenu::NotificationsKey, 0);
    engine::Prefs::SetInt(UIGameMenu::RegionKey, 3);
    int raised = 0;
    build = [&raised](engine::Scene& s) {
        auto* popup = s.CreateObject("Popup");
        popup->SetActive(false);
        auto* music = s.CreateObject("Music", popup->transform());
        // Under "Sound" inside "Music": the nearest named ancestor decides nothing, "Music" wins.
        auto* nested = s.CreateObject("Sound", music->transform());
        auto* musicSlider = s.CreateObject("Slider", nested->transform())->AddComponent<engine::Slider>();
        auto* sound = s.CreateObject("Sound", popup->transform());
        auto* soundSlider = s.CreateObject("Slider", sound->transform())->AddComponent<engine::Slider>();
        auto* stray = s.CreateObject("Other", popup->transform())->AddComponent<engine::Slider>();
        auto* toggle = s.CreateObject("Toggle", popup->transform())->AddComponent<engine::Toggle>();
        toggle->SetIsOnWithoutNotify(true);
        auto* dropdown = s.CreateObject("Region")->AddComponent<engine::Dropdown>();
        dropdown->options = {"a", "b", "c", "d", "e"};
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
    EXPECT_FALSE(Find("Notice")->activeSelf());

    // Player changes are stored at once.
    toggle->SetIsOn(true);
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
