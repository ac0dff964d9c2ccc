#include "content/MenuBuilder.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/flight/FlightRules.h"
#include "game/host/ButtonMgr.h"
#include "game/host/Constant.h"
#include "game/host/RewardNode.h"
#include "game/menus/Settings.h"
#include "game/menus/UIGameMenu.h"
#include "game/menus/UIMove.h"
#include "game/progression/Coins.h"
#include "game/progression/CurrencyManager.h"
#include "game/progression/DailyRewardManager.h"
#include <array>
#include <functional>
#include <string>

namespace content {

namespace {

using engine::GameObject;
using engine::Label;
using engine::Vec2;
using engine::Vec4;

// Menu palette: night-sky panels, warm action colour, gold for coins.
namespace color {
constexpr Vec4 Shade{0.03f, 0.05f, 0.10f, 0.72f};
constexpr Vec4 Panel{0.07f, 0.10f, 0.18f, 0.94f};
constexpr Vec4 Card{0.13f, 0.18f, 0.30f, 1.0f};
constexpr Vec4 CardEdge{0.22f, 0.30f, 0.46f, 1.0f};
constexpr Vec4 Action{1.0f, 0.55f, 0.16f, 1.0f};
constexpr Vec4 Secondary{0.22f, 0.52f, 0.86f, 1.0f};
constexpr Vec4 Quiet{0.25f, 0.30f, 0.40f, 1.0f};
constexpr Vec4 Gold{1.0f, 0.82f, 0.26f, 1.0f};
constexpr Vec4 Text{0.96f, 0.97f, 1.0f, 1.0f};
constexpr Vec4 SubText{0.70f, 0.78f, 0.90f, 1.0f};
constexpr Vec4 Green{0.40f, 0.86f, 0.52f, 1.0f};
constexpr Vec4 Risk{1.0f, 0.45f, 0.38f, 1.0f};
} // namespace color

// Builds UI objects under a parent; every object has a rect transform.
class Kit {
public:
    explicit Kit(engine::Scene& s) : scene(s) {}

    GameObject* Node(const std::string& name, GameObject* parent) {
        GameObject* g = scene.CreateObject(name, parent ? parent->transform() : nullptr);
        g->AddComponent<engine::RectTransform>();
        return g;
    }
    static engine::RectTransform* Rect(GameObject* g) { return g->GetComponent<engine::RectTransform>(); }

    GameObject* Fill(const std::string& name, GameObject* parent, Vec4 margins = Vec4(0.0f)) {
        GameObject* g = Node(name, parent);
        Rect(g)->Stretch(margins);
        return g;
    }
    GameObject* At(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 offset = Vec2(0.0f)) {
        GameObject* g = Node(name, parent);
        Rect(g)->Place(anchor, size, offset);
        return g;
    }
    engine::Image* Paint(GameObject* g, Vec4 c, float radius = 18.0f) {
        auto* image = g->AddComponent<engine::Image>(c);
        image->cornerRadius = radius;
        return image;
    }
    Label* Text(const std::string& name, GameObject* parent, const std::string& text, float size, Vec4 c,
                Label::Align align = Label::Align::Center, bool bold = false) {
        GameObject* g = Fill(name, parent);
        auto* label = g->AddComponent<Label>(text, size, c);
        label->alignment = align;
        label->bold = bold;
        return label;
    }
    Label* TextAt(const std::string& name, GameObject* parent, const std::string& text, float size, Vec4 c, Vec2 anchor,
                  Vec2 box, Vec2 offset, Label::Align align = Label::Align::Center, bool bold = false) {
        GameObject* g = At(name, parent, anchor, box, offset);
        auto* label = g->AddComponent<Label>(text, size, c);
        label->alignment = align;
        label->bold = bold;
        return label;
    }
    // A coloured button with a centred caption; the click is wired as an authored listener.
    engine::Button* MakeButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 offset,
                               const std::string& caption, float textSize, Vec4 c, std::function<void()> onClick) {
        GameObject* g = At(name, parent, anchor, size, offset);
        Paint(g, c, size.y * 0.3f);
        auto* button = g->AddComponent<engine::Button>();
        if (onClick) button->onClick.AddEditorListener(std::move(onClick));
        Text("Text", g, caption, textSize, color::Text, Label::Align::Center, true);
        return button;
    }
    // A full-screen dimmed layer with a centred panel, a title and a close button.
    GameObject* Popup(const std::string& name, GameObject* parent, Vec2 size, const std::string& title,
                      const std::string& closeName, std::function<void()> onClose, GameObject** body) {
        GameObject* root = Fill(name, parent);
        Paint(root, color::Shade, 0.0f);
        GameObject* panel = At("Panel", root, {0.5f, 0.5f}, size);
        Paint(panel, color::Panel, 28.0f);
        TextAt("Title", panel, title, 56, color::Text, {0.5f, 0.0f}, {size.x - 200, 90}, {0, 30}, Label::Align::Center, true);
        MakeButton(closeName, panel, {1.0f, 0.0f}, {84, 84}, {-24, 24}, "✕", 44, color::Quiet, std::move(onClose));
        *body = Fill("Body", panel, Vec4(48, 140, 48, 40));
        root->SetActive(false);
        return root;
    }

private:
    engine::Scene& scene;
};

const std::array<const char*, 6> RouteRisk{"风险：低", "风险：较低", "风险：中等", "风险：较高", "风险：高", "风险：极高"};
const std::array<const char*, 6> RouteBlurb{"平稳的短途航班，适合熟悉机舱", "风暴季的货运航线",
                                            "穿越火山带的救援飞行", "满载危险品的长途航线",
                                            "极端天气与密集袭击", "最后的终极考验"};

std::string Trimmed(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

} // namespace

engine::GameObject* BuildMainMenu(engine::Scene& scene, engine::GameObject* canvas) {
    Kit kit(scene);
    using game::UIGameMenu;

    // Scene services of the menu: the host bridge and its message receiver, the coin keeper,
    // the daily reward and the flight-start settings.
    GameObject* host = scene.CreateObject("HostBridge");
    host->AddComponent<game::Constant>();
    host->AddComponent<game::RewardNode>();
    GameObject* settingsObject = scene.CreateObject("Settings");
    auto* settings = settingsObject->AddComponent<game::Settings>();

    GameObject* menuObject = kit.Fill("UIGameMenu", canvas);
    auto* menu = menuObject->AddComponent<UIGameMenu>();
    engine::Ref<UIGameMenu> menuRef(menu);
    auto call = [menuRef](void (UIGameMenu::*fn)()) {
        return [menuRef, fn] {
            if (UIGameMenu* m = menuRef.Get()) (m->*fn)();
        };
    };
    menu->settings = settings;

    GameObject* mainMenu = kit.Fill("MainMenu", canvas);

    // ---- start screen ----
    GameObject* start = kit.Fill("StartMenu", mainMenu);
    auto* group = start->AddComponent<engine::CanvasGroup>();
    menu->startMenuUI = start;
    menu->PanelGroup = group;
    GameObject* side = kit.Node("TitlePanel", start);
    {
        auto* rt = Kit::Rect(side);
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 1};
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {820, 0};
        rt->anchoredPosition = {0, 0};
    }
    kit.Paint(side, Vec4(0.04f, 0.06f, 0.13f, 0.80f), 0.0f);
    kit.TextAt("Title", side, "天空机组", 132, color::Text, {0, 0}, {720, 170}, {100, 180}, Label::Align::Left, true)->outline = true;
    kit.TextAt("Subtitle", side, "照顾乘客、扑灭火灾、修补机身，\n在坠机之前带着收益跳伞逃生！", 36, color::SubText,
               {0, 0}, {720, 120}, {100, 360}, Label::Align::TopLeft);
    engine::Button* startButton = kit.MakeButton("Button_Start", side, {0, 0}, {560, 150}, {100, 560}, "开始飞行", 68,
                                                 color::Action, nullptr);
    startButton->gameObject()->AddComponent<game::UIMove>()->YMove = 4.0f;
    kit.TextAt("StartHint", side, "选择航线并购买机票后登机", 30, color::SubText, {0, 0}, {560, 44}, {100, 724});
    engine::Button* fleetButton = kit.MakeButton("FleetEntry", side, {0, 0}, {268, 96}, {100, 800}, "机队升级", 38,
                                                 color::Secondary, call(&UIGameMenu::OpenFleet));
    menu->fleetEntry = fleetButton->gameObject();
    kit.MakeButton("SettingsButton", side, {0, 0}, {268, 96}, {392, 800}, "设置", 38, color::Quiet,
                   call(&UIGameMenu::OpenSettings));
    kit.MakeButton("RoomButton", side, {0, 0}, {560, 64}, {100, 920}, "在线房间", 30, Vec4(0.18f, 0.22f, 0.30f, 1.0f),
                   call(&UIGameMenu::OpenRoom));

    // ---- card menus ----
    auto cardMenu = [&](const std::string& name, const std::string& title, const std::string& subtitle,
                        const std::string& closeName) {
        GameObject* root = kit.Fill(name, mainMenu);
        kit.Paint(root, Vec4(0.03f, 0.05f, 0.10f, 0.86f), 0.0f);
        kit.TextAt("Title", root, title, 72, color::Text, {0.5f, 0}, {1200, 100}, {0, 60}, Label::Align::Center, true);
        kit.TextAt("Subtitle", root, subtitle, 32, color::SubText, {0.5f, 0}, {1400, 50}, {0, 160});
        kit.MakeButton(closeName, root, {0, 0}, {220, 84}, {60, 60}, "返回", 38, color::Quiet,
                       call(&UIGameMenu::CloseFlightMenus));
        root->SetActive(false);
        return root;
    };
    // Cards sit in a 3 × 2 grid centred below the title.
    constexpr Vec2 CardSize{540, 340};
    auto cardOffset = [](int i) {
        const int col = i % 3, row = i / 3;
        return Vec2((static_cast<float>(col) - 1.0f) * 580.0f, 250.0f + static_cast<float>(row) * 380.0f);
    };

    GameObject* routePanel = cardMenu("RoutePanel", "选择航线", "票价越高，奖励越丰厚，危险也越大", "CloseRoutes");
    menu->routePanel = routePanel;
    for (int i = 0; i < UIGameMenu::CardCount; ++i) {
        const auto idx = static_cast<size_t>(i);
        GameObject* card = kit.At("RouteCard" + std::to_string(i), routePanel, {0.5f, 0}, CardSize, cardOffset(i));
        card->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
        kit.Paint(card, color::Card, 26.0f);
        auto* button = card->AddComponent<engine::Button>();
        button->onClick.AddEditorListener([menuRef, i] {
            if (UIGameMenu* m = menuRef.Get()) m->EnterRoute(i);
        });
        GameObject* band = kit.At("Band", card, {0.5f, 0}, {CardSize.x, 10}, {0, 0});
        band->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
        kit.Paint(band, i < 2 ? color::Green : (i < 4 ? color::Action : color::Risk), 4.0f)->raycastTarget = false;
        kit.TextAt("Number", card, "航线 " + std::to_string(i + 1), 28, color::SubText, {0, 0}, {300, 40}, {32, 30},
                   Label::Align::Left);
        kit.TextAt("Name", card, std::string(game::FlightRules::RouteNames[idx]), 50, color::Text, {0, 0}, {480, 64},
                   {32, 70}, Label::Align::Left, true);
        kit.TextAt("Blurb", card, RouteBlurb[idx], 28, color::SubText, {0, 0}, {480, 40}, {32, 140}, Label::Align::Left);
        kit.TextAt("Risk", card,
                   std::string(RouteRisk[idx]) + "   耐久消耗 ×" + Trimmed(game::FlightRules::Wear[idx]), 30,
                   i < 2 ? color::Green : color::Risk, {0, 0}, {480, 40}, {32, 190}, Label::Align::Left);
        GameObject* priceRow = kit.At("Ticket", card, {0, 1}, {476, 72}, {32, -24});
        priceRow->GetComponent<engine::RectTransform>()->pivot = {0, 1};
        kit.Paint(priceRow, Vec4(0.08f, 0.11f, 0.20f, 1.0f), 20.0f)->raycastTarget = false;
        kit.TextAt("Caption", priceRow, "机票", 30, color::SubText, {0, 0.5f}, {120, 60}, {24, 0}, Label::Align::Left);
        kit.Paint(kit.At("CoinIcon", priceRow, {1, 0.5f}, {40, 40}, {-24, 0}), color::Gold, 20.0f)->shape =
            engine::Image::Shape::Circle;
        game::FlightMenuCard entry;
        entry.action = button;
        entry.priceText = kit.TextAt("Price", priceRow, std::to_string(game::FlightRules::Tickets[idx]), 40, color::Gold,
                                     {1, 0.5f}, {300, 60}, {-80, 0}, Label::Align::Right, true);
        menu->routeCards.push_back(entry);
    }

    GameObject* fleetPanel = cardMenu("FleetPanel", "机队升级", "升级永久生效，让之后的每次飞行更安全、更赚钱", "CloseFleet");
    menu->fleetPanel = fleetPanel;
    for (int i = 0; i < UIGameMenu::CardCount; ++i) {
        const auto idx = static_cast<size_t>(i);
        GameObject* card = kit.At("FleetCard" + std::to_string(i), fleetPanel, {0.5f, 0}, CardSize, cardOffset(i));
        card->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
        kit.Paint(card, color::Card, 26.0f);
        auto* button = card->AddComponent<engine::Button>();
        button->onClick.AddEditorListener([menuRef, i] {
            if (UIGameMenu* m = menuRef.Get()) m->UpgradeFleet(i);
        });
        kit.TextAt("Name", card, std::string(game::FlightRules::UpgradeNames[idx]), 48, color::Text, {0, 0}, {480, 64},
                   {32, 30}, Label::Align::Left, true);
        game::FlightMenuCard entry;
        entry.action = button;
        entry.levelText = kit.TextAt("Level", card, "当前等级：0", 32, color::Secondary + Vec4(0.2f, 0.2f, 0.1f, 0.0f),
                                     {0, 0}, {480, 44}, {32, 104}, Label::Align::Left);
        entry.effectText = kit.TextAt("Effect", card, "", 30, color::SubText, {0, 0}, {480, 80}, {32, 152},
                                      Label::Align::TopLeft);
        GameObject* priceRow = kit.At("Cost", card, {0, 1}, {476, 72}, {32, -24});
        priceRow->GetComponent<engine::RectTransform>()->pivot = {0, 1};
        kit.Paint(priceRow, Vec4(0.08f, 0.11f, 0.20f, 1.0f), 20.0f)->raycastTarget = false;
        kit.TextAt("Caption", priceRow, "升级", 30, color::SubText, {0, 0.5f}, {120, 60}, {24, 0}, Label::Align::Left);
        kit.Paint(kit.At("CoinIcon", priceRow, {1, 0.5f}, {40, 40}, {-24, 0}), color::Gold, 20.0f)->shape =
            engine::Image::Shape::Circle;
        entry.priceText = kit.TextAt("Price", priceRow, "", 40, color::Gold, {1, 0.5f}, {300, 60}, {-80, 0},
                                     Label::Align::Right, true);
        menu->fleetCards.push_back(entry);
    }

    // ---- balance, always in view in the menu ----
    GameObject* moneyNode = kit.At("MoneyNode", mainMenu, {1, 0}, {380, 96}, {-40, 36});
    menu->moneyNode = moneyNode;
    GameObject* coinsDisplay = kit.Fill("CoinsDisplay", moneyNode);
    kit.Paint(coinsDisplay, Vec4(0.05f, 0.07f, 0.14f, 0.90f), 48.0f);
    kit.Paint(kit.At("CoinIcon", coinsDisplay, {0, 0.5f}, {60, 60}, {22, 0}), color::Gold, 30.0f)->shape =
        engine::Image::Shape::Circle;
    kit.TextAt("CoinMark", coinsDisplay, "¥", 36, Vec4(0.45f, 0.30f, 0.05f, 1.0f), {0, 0.5f}, {60, 60}, {22, 0},
               Label::Align::Center, true);
    Label* moneyText = kit.TextAt("MoneyText", coinsDisplay, "0", 48, color::Gold, {1, 0.5f}, {260, 80}, {-30, 0},
                                  Label::Align::Right, true);
    // The watcher sits on the node itself, so it keeps running while the display is hidden.
    auto* coins = moneyNode->AddComponent<game::Coins>();
    coins->target = coinsDisplay;
    coins->requiredObjects = {start, routePanel, fleetPanel};

    // ---- settings popup ----
    GameObject* body = nullptr;
    GameObject* settingsPopup = kit.Popup("SettingsPopup", mainMenu, {960, 720}, "设置", "CloseSettingsButton",
                                          call(&UIGameMenu::CloseSettings), &body);
    menu->settingsPopup = settingsPopup;
    auto row = [&](const std::string& name, const std::string& caption, float y) {
        GameObject* r = kit.At(name, body, {0, 0}, {864, 96}, {0, y});
        r->GetComponent<engine::RectTransform>()->pivot = {0, 0};
        kit.TextAt("Caption", r, caption, 38, color::Text, {0, 0.5f}, {260, 80}, {0, 0}, Label::Align::Left);
        return r;
    };
    auto slider = [&](GameObject* r) {
        GameObject* g = kit.At("Slider", r, {1, 0.5f}, {540, 40}, {0, 0});
        kit.Paint(g, color::CardEdge, 20.0f);
        auto* s = g->AddComponent<engine::Slider>();
        s->SetValueWithoutNotify(1.0f);
        GameObject* fill = kit.Fill("Fill", g);
        kit.Paint(fill, color::Secondary, 20.0f)->raycastTarget = false;
        return s;
    };
    slider(row("Music", "音乐", 0));
    slider(row("Sound", "音效", 110));
    {
        GameObject* r = row("Notifications", "通知提醒", 220);
        GameObject* t = kit.At("Toggle", r, {1, 0.5f}, {120, 60}, {0, 0});
        kit.Paint(t, color::Green, 30.0f);
        t->AddComponent<engine::Toggle>()->SetIsOnWithoutNotify(true);
        kit.Paint(kit.At("Knob", t, {1, 0.5f}, {52, 52}, {-4, 0}), color::Text, 26.0f)->raycastTarget = false;
    }
    {
        GameObject* r = row("Region", "地区", 330);
        GameObject* d = kit.At("RegionDropdown", r, {1, 0.5f}, {540, 72}, {0, 0});
        kit.Paint(d, color::Card, 20.0f);
        auto* dropdown = d->AddComponent<engine::Dropdown>();
        dropdown->options = {"亚洲", "欧洲", "北美洲", "南美洲", "大洋洲"};
        menu->RegionDropdown = dropdown;
        GameObject* notice = kit.At("RegionNotice", body, {0, 0}, {864, 60}, {0, 440});
        notice->GetComponent<engine::RectTransform>()->pivot = {0, 0};
        menu->regionChangeNotif = notice;
        menu->regionChangeNotifText = kit.Text("Text", notice, UIGameMenu::OfflineRegionNotice, 28, color::SubText,
                                               Label::Align::Left);
        notice->SetActive(false);
    }

    // ---- panels of the online version, which now only explain the offline mode ----
    auto offlinePanel = [&](const std::string& name, const std::string& title, const std::string& message,
                            engine::Ref<GameObject>& field) {
        GameObject* panelBody = nullptr;
        GameObject* p = kit.Popup(name, mainMenu, {900, 520}, title, "Close" + name, call(&UIGameMenu::ReturnToMainMenu),
                                  &panelBody);
        Label* text = kit.Text("Status", panelBody, message, 36, color::SubText);
        field = p;
        return text;
    };
    menu->StatusText = offlinePanel("OnlinePanel", "在线房间", "离线模式无法使用在线房间。", menu->onlinePanel);
    offlinePanel("ShopPanel", "商店", "此商品在离线版本中不可用。", menu->shopPanel);
    offlinePanel("PlayModePanel", "游戏模式", "当前为离线模式。", menu->playModePanel);
    offlinePanel("AbilitiesPanel", "技能", "技能请在机队升级中查看。", menu->abilitiesPanel);
    offlinePanel("CustomizePanel", "装扮", "装扮即将开放。", menu->customizePanel);
    offlinePanel("AbilityDetailsPanel", "技能详情", "", menu->abilitiesDetailsPanel);

    // ---- daily reward ----
    GameObject* dailyBody = nullptr;
    GameObject* dailyObject = scene.CreateObject("DailyReward");
    GameObject* dailyPopup = kit.Popup("DailyRewardPopup", mainMenu, {760, 560}, "每日奖励", "CloseDaily", nullptr,
                                       &dailyBody);
    kit.TextAt("Hint", dailyBody, "每天登录都可领取金币", 32, color::SubText, {0.5f, 0}, {640, 50}, {0, 0});
    kit.Paint(kit.At("CoinIcon", dailyBody, {0.5f, 0}, {110, 110}, {-150, 90}), color::Gold, 55.0f)->shape =
        engine::Image::Shape::Circle;
    Label* rewardText = kit.TextAt("RewardText", dailyBody, "+100", 96, color::Gold, {0.5f, 0}, {300, 120}, {70, 85},
                                   Label::Align::Left, true);
    engine::Button* ok = kit.MakeButton("DailyOk", dailyBody, {0.5f, 1}, {360, 100}, {0, -10}, "领取", 44,
                                        color::Action, nullptr);
    auto* daily = dailyObject->AddComponent<game::DailyRewardManager>();
    daily->rewardPopup = dailyPopup;
    daily->rewardText = rewardText;
    daily->okButton = ok;
    if (auto* close = dailyPopup->transform()->FindDeep("CloseDaily"))
        if (auto* b = close->GetComponent<engine::Button>()) {
            engine::Ref<game::DailyRewardManager> dailyRef(daily);
            b->onClick.AddEditorListener([dailyRef] {
                if (auto* d = dailyRef.Get()) d->ClosePopup();
            });
        }

    // ---- earned prompt (outside the main menu, which it hides while shown) ----
    GameObject* earnedBody = nullptr;
    GameObject* earnedPrompt = kit.Popup("EarnedPrompt", canvas, {820, 560}, "本次收益", "LooksButtonClose", nullptr,
                                         &earnedBody);
    Label* earned = kit.TextAt("Earned", earnedBody, "+0 金币", 88, color::Gold, {0.5f, 0}, {700, 130}, {0, 20},
                               Label::Align::Center, true);
    engine::Button* doubler = kit.MakeButton("ADButton", earnedBody, {0.5f, 1}, {330, 100}, {-180, -10}, "看视频翻倍",
                                             38, color::Action, nullptr);
    kit.MakeButton("LooksButton", earnedBody, {0.5f, 1}, {330, 100}, {180, -10}, "收下", 38, color::Quiet, nullptr);
    GameObject* menuPrompt = kit.At("MenuPrompt", canvas, {0.5f, 0.5f}, {700, 200});
    kit.Paint(menuPrompt, color::Panel, 24.0f);
    menuPrompt->SetActive(false);

    GameObject* currencyObject = scene.CreateObject("CurrencyManager");
    auto* currency = currencyObject->AddComponent<game::CurrencyManager>();
    currency->moneyText = moneyText;
    currency->EarnedPrompt = earnedPrompt;
    currency->doublerButton = doubler->gameObject();
    currency->earned = earned;
    currency->MenuPrompt = menuPrompt;

    // ---- bottom bar: host features and a hint line ----
    GameObject* bottom = kit.Node("Bottom_Menu", canvas);
    {
        auto* rt = Kit::Rect(bottom);
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, 90};
        rt->anchoredPosition = {0, 0};
    }
    kit.Paint(bottom, Vec4(0.02f, 0.03f, 0.07f, 0.65f), 0.0f);
    kit.TextAt("Hint", bottom, "适龄提示：本游戏适合 8 岁以上玩家   ·   离线版", 26, color::SubText, {1, 0.5f},
               {900, 60}, {-40, 0}, Label::Align::Right);
    auto hostButton = [&](const std::string& name, const std::string& caption, float x, game::ButtonMgr::BTN kind) {
        engine::Button* b = kit.MakeButton(name, bottom, {0, 0.5f}, {200, 60}, {x, 0}, caption, 28, color::Quiet, nullptr);
        b->gameObject()->AddComponent<game::ButtonMgr>()->name = kind;
    };
    hostButton("PrivacyButton", "隐私政策", 40, game::ButtonMgr::BTN::YINSI);
    hostButton("ServiceButton", "联系客服", 260, game::ButtonMgr::BTN::KEFU);
    hostButton("MoreGamesButton", "更多游戏", 480, game::ButtonMgr::BTN::MOREGAME);
    {
        GameObject* age = kit.At("AgeIcon", bottom, {0, 0.5f}, {72, 72}, {700, 0});
        kit.Paint(age, Vec4(1.0f), 8.0f);
        age->AddComponent<engine::Button>();
        age->AddComponent<game::ButtonMgr>()->name = game::ButtonMgr::BTN::AGE;
    }

    return mainMenu;
}

} // namespace content
