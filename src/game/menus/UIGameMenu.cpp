/*
 * Runs the menu by switching panel objects on and off and passing purchases to the flight economy.
 * Starting a flight can take two passes: outside a tutorial and without an active economy,
 * StartGame only opens the route panel; EnterRoute then begins a route and calls StartGame again.
 * Update follows the game state, closes the flight panels once the menu no longer applies and
 * redraws the cards when the balance changes. The methods that open or close a panel report the
 * visible state to MenuHooks after their last switch, so that the report matches the screen.
 */
#include "game/menus/UIGameMenu.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/audio/GameAudio.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightRules.h"
#include "game/flow/GameManager.h"
#include "game/menus/MenuHooks.h"
#include "game/menus/Settings.h"
#include "game/progression/CurrencyManager.h"
#include "game/tutorial/Tutorial.h"
#include <algorithm>
#include <cstdio>
#include <vector>

namespace game {

namespace {

// Accepts an unset reference and skips SetActive when the object already has the wanted state.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (auto* g = object.Get(); g && g->activeSelf() != shown) g->SetActive(shown);
}

// Reads the object's own switch and not its parents'; an unset reference counts as hidden.
bool IsShown(const engine::Ref<engine::GameObject>& object) {
    auto* g = object.Get();
    return g && g->activeSelf();
}

void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (auto* l = label.Get(); l && l->text != text) l->text = text;
}

// Zero without a currency manager, so nothing that has a price looks affordable.
int Balance() { return CurrencyManager::Instance ? CurrencyManager::Instance->currentMoney : 0; }

bool FlightStarted() { return GameManager::Instance && GameManager::Instance->GameStarted(); }

// Drops trailing zeros: 120.0 becomes "120" and 2.5 stays "2.5".
std::string Decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Keeps one decimal even for whole numbers: 2.0 becomes "2.0".
std::string OneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

} // namespace

bool UIGameMenu::InMenu() { return GameManager::Instance && !GameManager::Instance->GameStarted() && !Tutorial::Running(); }

void UIGameMenu::Start() {
    if (auto* dropdown = RegionDropdown.Get()) {
        dropdown->onValueChanged.AddListener([this](int index) { OnRegionChanged(index); });
        // Set without notifying, or the listener just added would save the stored region again.
        dropdown->SetValueWithoutNotify(engine::Prefs::GetInt(RegionKey, 0));
    }
    ConfigureSettingsPopup();
    SetOfflineStatus();
}

void UIGameMenu::Update() {
    const bool inMenu = InMenu();
    // Tracked once per menu object, and only while the start menu and all its parents are active.
    if (!mainMenuReported && inMenu && !Tutorial::AutoStartDue() && IsShown(startMenuUI) &&
        startMenuUI->activeInHierarchy()) {
        auto* group = PanelGroup.Get();
        // With a panel group, waits until it is interactable and almost opaque, so a fade at alpha
        // 0.5 doesn't count yet; without one, counts at once.
        if (!group || (group->interactable && group->alpha > 0.99f)) {
            mainMenuReported = true;
            AnalyticsManager::TrackMainMenuReach();
        }
    }
    const bool flightMenuOpen = IsShown(fleetPanel) || IsShown(routePanel);
    SetShown(fleetEntry, inMenu && !flightMenuOpen && IsShown(startMenuUI));
    SetShown(moneyNode, inMenu);
    // Closes a flight panel still open when a flight or a tutorial begins. The report follows only
    // if something was really hidden.
    if (flightMenuOpen && !inMenu && HideFlightMenus()) MenuHooks::ReportVisibleState();
    // displayedMoney starts at -1, so the first update fills the cards even with a balance of 0.
    if (Balance() != displayedMoney) {
        displayedMoney = Balance();
        RefreshFlightCards();
    }
}

// The argument is ignored. A running tutorial skips the route choice; otherwise an active economy
// is required before the HUD is shown and the game starts.
void UIGameMenu::StartGame(int) {
    const FlightEconomy* economy = FlightEconomy::Instance;
    if (!Tutorial::Running() && !(economy && economy->Active)) {
        OpenRoutes();
        return;
    }
    SetShown(startMenuUI, false);
    SetShown(playModePanel, false);
    SetShown(onlinePanel, false);
    SetShown(GameUI, true);
    if (auto* s = settings.Get()) s->StartGame();
    if (GameManager::Instance) GameManager::Instance->RPC_Gamestart();
}

void UIGameMenu::PlayOffline() { StartGame(0); }

void UIGameMenu::OpenPlayMode() { StartGame(0); }

void UIGameMenu::PlayTutorial() {
    SetShown(startMenuUI, false);
    // The start menu is already hidden here. If the tutorial doesn't start, the normal start takes
    // over and opens the routes when no route is active.
    if (!Tutorial::Play()) StartGame(0);
}

// Shows one flight panel in place of the start menu, closing both first so that they can't be open
// together. Does nothing without a game manager or once the flight has started.
void UIGameMenu::OpenFlightMenu(bool fleet) {
    if (!GameManager::Instance || FlightStarted()) return;
    SetShown(fleetPanel, false);
    SetShown(routePanel, false);
    SetShown(fleet ? fleetPanel : routePanel, true);
    SetShown(startMenuUI, false);
    RefreshFlightCards();
    MenuHooks::ReportVisibleState();
}

void UIGameMenu::OpenRoutes() { OpenFlightMenu(false); }
void UIGameMenu::OpenFleet() { OpenFlightMenu(true); }
// This entry and the three below it lead to the fleet panel.
void UIGameMenu::OpenAbilities() { OpenFlightMenu(true); }
void UIGameMenu::OpenCustomize() { OpenFlightMenu(true); }
void UIGameMenu::OpenAbilityDetails() { OpenFlightMenu(true); }
void UIGameMenu::OpenShop() { OpenFlightMenu(true); }

bool UIGameMenu::HideFlightMenus() {
    // Read before hiding, since afterwards both panels would count as hidden and the callers
    // couldn't tell whether anything changed.
    const bool wasShown = IsShown(fleetPanel) || IsShown(routePanel);
    SetShown(fleetPanel, false);
    SetShown(routePanel, false);
    if (!wasShown) return false;
    // The start menu returns only before a flight; during one it would cover the game.
    if (startMenuUI && GameManager::Instance && !FlightStarted()) SetShown(startMenuUI, true);
    return true;
}

void UIGameMenu::CloseFlightMenus() {
    if (HideFlightMenus()) MenuHooks::ReportVisibleState();
}

void UIGameMenu::EnterRoute(int index) {
    FlightEconomy* economy = FlightEconomy::Instance;
    // The route must begin before the menu closes: if the economy is missing or refuses, the panel
    // stays open and no flight starts.
    if (!economy || !economy->BeginRoute(index, true)) return;
    // Brings the start menu back for a moment; StartGame hides it again in the same call when it
    // starts the flight.
    HideFlightMenus();
    StartGame(0);
}

void UIGameMenu::UpgradeFleet(int index) {
    // Checked before the cast, because the index is used directly as a FleetUpgrade value.
    if (index < 0 || index >= FlightRules::UpgradeCount() || !FlightEconomy::Instance) return;
    FlightEconomy::Instance->Upgrade(static_cast<FleetUpgrade>(index));
    RefreshFlightCards();
}

// A bad index gives the same empty text as an affordable route. With a ticket of 120 and a balance
// of 90 the text names 120 and a shortfall of 30; a balance of exactly 120 is enough.
std::string UIGameMenu::RouteRefusal(int index, int balance) {
    if (index < 0 || index >= FlightRules::RouteCount()) return {};
    const int ticket = FlightRules::Ticket(index);
    if (balance >= ticket) return {};
    return "金币不足：机票 " + std::to_string(ticket) + " 金币，还差 " + std::to_string(ticket - balance) + " 金币";
}

std::string UIGameMenu::UpgradeRefusal(int index, int balance) {
    if (index < 0 || index >= FlightRules::UpgradeCount()) return {};
    const auto type = static_cast<FleetUpgrade>(index);
    // The cap is tested before the price, so a full upgrade is reported as such however small the
    // balance.
    if (FlightRules::Level(type) >= FlightRules::UpgradeAt(type).cap) return "已满级";
    const int cost = FlightRules::UpgradeCost(type);
    if (balance >= cost) return {};
    return "金币不足：升级需要 " + std::to_string(cost) + " 金币，还差 " + std::to_string(cost - balance) + " 金币";
}

void UIGameMenu::ExplainRoute(int index) {
    const std::string why = RouteRefusal(index, Balance());
    if (!why.empty() && GameManager::Instance) GameManager::Instance->Notification(why, RefusalNoticeSeconds);
}

void UIGameMenu::ExplainUpgrade(int index) {
    const std::string why = UpgradeRefusal(index, Balance());
    if (!why.empty() && GameManager::Instance) GameManager::Instance->Notification(why, RefusalNoticeSeconds);
}

void UIGameMenu::OpenPrivacyPolicy() {
    if (!privacyPanel) return;
    // Loads the policy only while the label is empty, so a text already in place isn't read again.
    // A missing file logs a warning and shows a notice instead.
    if (auto* label = privacyText.Get(); label && label->text.empty()) {
        auto text = engine::Resources::LoadText(PrivacyPolicyPath);
        if (!text) engine::Log::Warning(std::string("privacy policy missing: ") + PrivacyPolicyPath);
        label->text = text ? *text : std::string("隐私政策暂时无法显示。");
    }
    SetShown(privacyPanel, true);
    MenuHooks::ReportVisibleState();
}

void UIGameMenu::ClosePrivacyPolicy() {
    SetShown(privacyPanel, false);
    MenuHooks::ReportVisibleState();
}

void UIGameMenu::RefreshFlightCards() {
    const int balance = Balance();
    // Stops at the shorter of cards and upgrades: with 6 cards and 4 upgrades, cards 0 to 3 are
    // filled.
    const size_t upgrades = std::min(fleetCards.size(), static_cast<size_t>(FlightRules::UpgradeCount()));
    for (size_t index = 0; index < upgrades; ++index) {
        const FlightMenuCard& card = fleetCards[index];
        const auto type = static_cast<FleetUpgrade>(index);
        const int level = FlightRules::Level(type);
        const bool below = level < FlightRules::UpgradeAt(type).cap;
        const int cost = FlightRules::UpgradeCost(type);
        // A card with separate labels gets level, effect and price one by one; a card with only a
        // details label gets them as one text of three lines.
        if (card.levelText) {
            SetText(card.levelText, "当前等级：" + std::to_string(level));
            SetText(card.effectText, FlightRules::Effect(type));
            SetText(card.priceText, below ? std::to_string(cost) : std::string("已满级"));
        } else if (card.details) {
            SetText(card.details, "当前等级：" + std::to_string(level) + "\n" + FlightRules::Effect(type) + "\n" +
                                      (below ? std::to_string(cost) + " 金币" : std::string("已满级")));
        }
        // Follows the same rule as UpgradeRefusal, so a button is off exactly when there is a
        // reason to explain.
        if (auto* b = card.action.Get()) b->interactable = below && balance >= cost;
    }
    const size_t routes = std::min(routeCards.size(), static_cast<size_t>(FlightRules::RouteCount()));
    for (size_t index = 0; index < routes; ++index) {
        const FlightMenuCard& card = routeCards[index];
        const FlightRules::Table::Route& route = FlightRules::RouteAt(static_cast<int>(index));
        if (card.priceText) {
            SetText(card.priceText, std::to_string(route.ticket));
        } else if (card.details) {
            SetText(card.details, "机票 " + std::to_string(route.ticket) + "\n间隔 " + Decimal(route.intervalMin) + " 至 " +
                                      Decimal(route.intervalMax) + " 米\n耐久消耗 " + OneDecimal(route.wear) + " 倍");
        }
        // A balance equal to the ticket is enough, as in RouteRefusal.
        if (auto* b = card.action.Get()) b->interactable = balance >= route.ticket;
    }
}

// Ties the popup's controls to their settings: sliders by the name of an ancestor, toggles all to
// the notification setting. Meant to run once, from Start, because each run adds further
// listeners.
void UIGameMenu::ConfigureSettingsPopup() {
    auto* popup = settingsPopup.Get();
    if (!popup) return;
    std::vector<engine::Slider*> sliders;
    popup->GetComponentsInChildren<engine::Slider>(sliders, true);
    for (engine::Slider* slider : sliders) {
        const engine::Transform* t = slider->transform();
        if (HasParentNamed(t, "Music")) {
            // The stored value goes in silently and before the listener is added, so the setup
            // itself changes no volume.
            slider->SetValueWithoutNotify(engine::Prefs::GetFloat(GameAudio::MusicKey, 1.0f));
            slider->onValueChanged.AddListener([this](float v) { SetMusicVolume(v); });
        } else if (HasParentNamed(t, "Sound")) {
            slider->SetValueWithoutNotify(engine::Prefs::GetFloat(GameAudio::SoundKey, 1.0f));
            slider->onValueChanged.AddListener([this](float v) { SetSoundVolume(v); });
        }
    }
    std::vector<engine::Toggle*> toggles;
    popup->GetComponentsInChildren<engine::Toggle>(toggles, true);
    const bool on = engine::Prefs::GetInt(NotificationsKey, 1) != 0;
    for (engine::Toggle* toggle : toggles) {
        toggle->SetIsOnWithoutNotify(on);
        toggle->onValueChanged.AddListener([this](bool v) { SetNotifications(v); });
    }
}

// Sets the sliders without notifying. SetMusicVolume and SetSoundVolume call this from a slider's
// own listener, and a notification here would lead back into them.
void UIGameMenu::SyncAudioSliders() {
    auto* popup = settingsPopup.Get();
    if (!popup) return;
    std::vector<engine::Slider*> sliders;
    popup->GetComponentsInChildren<engine::Slider>(sliders, true);
    for (engine::Slider* slider : sliders) {
        const engine::Transform* t = slider->transform();
        if (HasParentNamed(t, "Music")) slider->SetValueWithoutNotify(engine::Prefs::GetFloat(GameAudio::MusicKey, 1.0f));
        else if (HasParentNamed(t, "Sound")) slider->SetValueWithoutNotify(engine::Prefs::GetFloat(GameAudio::SoundKey, 1.0f));
    }
}

void UIGameMenu::OpenSettings() {
    // Done before the popup is shown, so that it opens with the stored volumes.
    SyncAudioSliders();
    SetShown(settingsPopup, true);
    MenuHooks::ReportVisibleState();
}

void UIGameMenu::CloseSettings() {
    SetShown(settingsPopup, false);
    MenuHooks::ReportVisibleState();
}

void UIGameMenu::SetMusicVolume(float value) {
    GameAudio::SetMusicVolume(value);
    SyncAudioSliders();
}

void UIGameMenu::SetSoundVolume(float value) {
    GameAudio::SetSoundVolume(value);
    SyncAudioSliders();
}

// Saved at once; a key that was never written reads as on in ConfigureSettingsPopup.
void UIGameMenu::SetNotifications(bool on) {
    engine::Prefs::SetInt(NotificationsKey, on ? 1 : 0);
    engine::Prefs::Save();
}

void UIGameMenu::OnRegionChanged(int index) {
    engine::Prefs::SetInt(RegionKey, index);
    engine::Prefs::Save();
    SetOfflineStatus();
}

void UIGameMenu::SetOfflineStatus() {
    SetText(regionChangeNotifText, OfflineRegionNotice);
    SetShown(regionChangeNotif, false);
}

void UIGameMenu::OpenPanel(engine::GameObject* panel, bool hideMenu) {
    if (!panel) return;
    if (hideMenu) SetShown(startMenuUI, false);
    panel->SetActive(true);
    MenuHooks::ReportVisibleState();
}

void UIGameMenu::OpenRoom() {
    OpenPanel(onlinePanel.Get(), true);
    SetText(StatusText, "离线模式无法使用在线房间。");
}

void UIGameMenu::BuyOfflineItem() { SetText(StatusText, "此商品在离线版本中不可用。"); }

// Goes back one step, from the details to the customize panel, while CloseAbilities leaves both
// for the start menu.
void UIGameMenu::CloseAbilityDetails() {
    SetShown(abilitiesDetailsPanel, false);
    SetShown(customizePanel, true);
    MenuHooks::ReportVisibleState();
}

void UIGameMenu::CloseAbilities() {
    SetShown(abilitiesDetailsPanel, false);
    SetShown(abilitiesPanel, false);
    SetShown(customizePanel, false);
    SetShown(startMenuUI, true);
    MenuHooks::ReportVisibleState();
}

void UIGameMenu::CloseShop() {
    SetShown(shopPanel, false);
    SetShown(startMenuUI, true);
    MenuHooks::ReportVisibleState();
}

void UIGameMenu::ReturnToMainMenu() {
    HideFlightMenus();
    SetShown(settingsPopup, false);
    SetShown(abilitiesPanel, false);
    SetShown(customizePanel, false);
    SetShown(abilitiesDetailsPanel, false);
    SetShown(onlinePanel, false);
    SetShown(shopPanel, false);
    SetShown(playModePanel, false);
    // HideFlightMenus shows the start menu only if a flight panel was open before a flight; here
    // it is shown in any case.
    SetShown(startMenuUI, true);
    MenuHooks::ReportVisibleState();
}

void UIGameMenu::OnNameChanged() {}

// The walk begins at `t` itself, so its own name counts too; a null `t` gives false.
bool UIGameMenu::HasParentNamed(const engine::Transform* t, std::string_view name) {
    for (; t; t = t->Parent())
        if (t->name() == name) return true;
    return false;
}

} // namespace game
