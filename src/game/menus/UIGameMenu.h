#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "game/menus/FlightMenuCard.h"
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class CanvasGroup;
class Dropdown;
class GameObject;
class Label;
class Transform;
} // namespace engine

namespace game {

class Settings;

// The menu between flights: start screen, route and fleet menus, settings popup, region
// selector and the offline panels.
class UIGameMenu : public engine::Component {
public:
    static constexpr const char* RegionKey = "SelectedRegion";
    static constexpr const char* NotificationsKey = "Notifications";
    static constexpr const char* OfflineRegionNotice = "当前为离线模式，地区选择仅保存到本地。";
    // The packaged privacy policy shown by the privacy button where no host shows its own.
    static constexpr const char* PrivacyPolicyPath = "My/privacy_policy.txt";
    static constexpr float RefusalNoticeSeconds = 2.0f;

    engine::Ref<Settings> settings;
    engine::Ref<engine::GameObject> GameUI;
    engine::Ref<engine::GameObject> onlineUI;
    engine::Ref<engine::GameObject> startMenuUI;
    engine::Ref<engine::GameObject> statusObject;
    engine::Ref<engine::CanvasGroup> PanelGroup;
    engine::Ref<engine::Label> StatusText;
    engine::Ref<engine::Dropdown> RegionDropdown;
    engine::Ref<engine::Label> regionChangeNotifText;
    engine::Ref<engine::GameObject> regionChangeNotif;
    engine::Ref<engine::GameObject> settingsPopup;
    engine::Ref<engine::GameObject> abilitiesPanel;
    engine::Ref<engine::GameObject> customizePanel;
    engine::Ref<engine::GameObject> onlinePanel;
    engine::Ref<engine::GameObject> shopPanel;
    engine::Ref<engine::GameObject> playModePanel;
    engine::Ref<engine::GameObject> abilitiesDetailsPanel;
    engine::Ref<engine::GameObject> fleetEntry;
    engine::Ref<engine::GameObject> fleetPanel;
    engine::Ref<engine::GameObject> routePanel;
    engine::Ref<engine::GameObject> moneyNode;
    engine::Ref<engine::GameObject> privacyPanel;
    engine::Ref<engine::Label> privacyText;
    std::vector<FlightMenuCard> fleetCards;
    std::vector<FlightMenuCard> routeCards;
    int displayedMoney = -1;
    bool mainMenuReported = false;

    void StartGame(int startCondition);
    void OpenRoutes();
    void OpenFleet();
    void CloseFlightMenus();
    void OpenFlightMenu(bool fleet);
    bool HideFlightMenus();
    void RefreshFlightCards();
    void EnterRoute(int index);
    void UpgradeFleet(int index);
    // A click on a card whose button is not interactable: says why on the notification line.
    void ExplainRoute(int index);
    void ExplainUpgrade(int index);
    // Why a route or an upgrade cannot be bought now; empty when it can.
    static std::string RouteRefusal(int index, int balance);
    static std::string UpgradeRefusal(int index, int balance);
    void OpenPrivacyPolicy();
    void ClosePrivacyPolicy();

    void PlayTutorial();
    void PlayOffline();
    void OpenPlayMode();
    void OpenSettings();
    void CloseSettings();
    void OpenAbilities();
    void OpenCustomize();
    void OpenAbilityDetails();
    void CloseAbilityDetails();
    void CloseAbilities();
    void OpenRoom();
    void OpenShop();
    void CloseShop();
    void BuyOfflineItem();
    void ReturnToMainMenu();
    void OnNameChanged();

    void SetMusicVolume(float value);
    void SetSoundVolume(float value);
    void SetNotifications(bool on);
    void OnRegionChanged(int index);

    void ConfigureSettingsPopup();
    void SyncAudioSliders();
    void SetOfflineStatus();
    void OpenPanel(engine::GameObject* panel, bool hideMenu);
    static bool HasParentNamed(const engine::Transform* t, std::string_view name);

    // In the menu: a game controller exists, no flight has started and no tutorial runs.
    static bool InMenu();

    void Start() override;
    void Update() override;
};

} // namespace game
