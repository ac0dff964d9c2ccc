/*
 * Builds the main menu in code: the start screen, the card panels for routes and upgrades, the
 * popups and the bottom bar, along with the scene objects that drive them. A UIGameMenu component
 * is created early, and its fields are filled as the panels come into being; click handlers find
 * it again through a Ref and do nothing once it is gone. The order of creation matters, since
 * later siblings lie over earlier ones and some steps read panels that earlier steps supplied.
 * Popups and card panels start hidden, and showing them is left to the components wired here.
 */
#include "content/MenuBuilder.h"
#include "content/OptionsBuilder.h"
#include "content/ShopBuilder.h"
#include "content/UiKit.h"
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
#include "game/host/StoreScreenshots.h"
#include "game/host/VersionChecker.h"
#include "game/flow/GameVersion.h"
#include "game/menus/LanguageChoice.h"
#include "game/menus/Settings.h"
#include "game/menus/UIChange.h"
#include "game/menus/UIGameMenu.h"
#include "game/menus/UIMove.h"
#include "game/progression/Coins.h"
#include "game/progression/CurrencyManager.h"
#include "game/progression/DailyRewardManager.h"
#include <algorithm>
#include <functional>
#include <string>

namespace content {

namespace {

using engine::GameObject;
using engine::Label;
using engine::Vec2;
using engine::Vec4;

// A menu button: corners rounded by its height, a caption in the menu's text colour.
engine::Button* MenuButton(engine::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size,
                           Vec2 offset, const std::string& caption, float textSize, Vec4 color,
                           std::function<void()> onClick) {
    // The corner radius is 0.3 of the height, so a button 150 high gets 45 and one 60 high gets
    // 18. Passing nullptr for onClick is allowed: swapTo, for one, does so and attaches its own
    // listener afterwards.
    return ui::Button(scene, name, parent, anchor, size, caption, {color, textSize, size.y * 0.3f, palette::MenuText},
                      offset, std::move(onClick));
}

// Gives a button's caption the text of a language-table key.
engine::Button* LocalizedCaption(engine::Button* button, const std::string& key) {
    // Passes a null button through and leaves the caption as it is when there is no Text child.
    // Returning the same button lets the call wrap MenuButton directly.
    if (button)
        if (auto* caption = button->transform()->FindDeep("Text")) ui::Localized(caption->GetComponent<Label>(), key);
    return button;
}

// A full-screen dimmed layer with a centred panel, a title and a close button.
GameObject* Popup(engine::Scene& scene, const std::string& name, GameObject* parent, Vec2 size,
                  const std::string& title, const std::string& closeName, std::function<void()> onClose,
                  GameObject** body) {
    // Hands back two objects: the return value is the root, to be shown or hidden as a whole, and
    // *body receives the area for the caller's content. body is written without a check, so it
    // must point to a variable.
    GameObject* root = ui::Group(scene, name, parent);
    ui::Paint(root, palette::MenuShade, 0.0f);
    GameObject* panel = ui::Box(scene, "Panel", root, {0.5f, 0.5f}, size);
    ui::Paint(panel, palette::MenuPanel, 28.0f);
    ui::Text(scene, "Title", panel, {0.5f, 0.0f}, {size.x - 200, 90}, title,
             {56, palette::MenuText, Label::Align::Center, true}, {0, 30});
    // The caller picks the name of the close button because the button itself is not returned: the
    // daily reward finds its own again by that name. Popup does not hide itself on a click;
    // onClose has to see to that.
    MenuButton(scene, closeName, panel, {1.0f, 0.0f}, {84, 84}, {-24, 24}, "✕", 44, palette::Quiet, std::move(onClose));
    *body = ui::Group(scene, "Body", panel, Vec4(48, 140, 48, 40));
    // Hidden from the start. Callers go on adding content to the body of the inactive popup.
    root->SetActive(false);
    return root;
}

// The card grid: top of the first row, card height, gap and the widest a row may be.
constexpr float CardTop = 230.0f;
// With two rows the grid ends at 230 + 320 + 36 + 320 = 906 below the top of the panel. A taller
// card or a third row would run into what lies at the bottom of the screen.
constexpr float CardHeight = 320.0f;
constexpr float CardGap = 36.0f;
// Limits the row, gaps included; gridFor narrows the cards when there are too many for it.
constexpr float GridWidth = 1800.0f;

// Shortens the six decimals of std::to_string: 1.500000 becomes 1.5, and 100.000000 becomes 100.
// and then 100. The decimal point stops the search for zeros, so the zeros of a whole number
// survive, and 0 stays 0.
std::string Trimmed(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

} // namespace

engine::GameObject* BuildMainMenu(engine::Scene& scene, engine::GameObject* canvas) {
    using game::UIGameMenu;

    // Scene services of the menu: the host bridge and its message receiver, the coin keeper,
    // the daily reward and the flight-start settings.
    GameObject* host = scene.CreateObject("HostBridge");
    host->AddComponent<game::Constant>();
    host->AddComponent<game::RewardNode>();
    GameObject* settingsObject = scene.CreateObject("Settings");
    auto* settings = settingsObject->AddComponent<game::Settings>();

    GameObject* menuObject = ui::Group(scene, "UIGameMenu", canvas);
    auto* menu = menuObject->AddComponent<UIGameMenu>();
    // Handlers keep this reference instead of the raw pointer because they outlive this function
    // and may run after the menu is destroyed.
    engine::Ref<UIGameMenu> menuRef(menu);
    // Turns a UIGameMenu method without arguments into a click handler. The inner lambda copies
    // the reference and the method pointer, so it holds nothing from this function's stack.
    auto call = [menuRef](void (UIGameMenu::*fn)()) {
        return [menuRef, fn] {
            if (UIGameMenu* m = menuRef.Get()) (m->*fn)();
        };
    };
    menu->settings = settings;

    // A sibling of the UIGameMenu object, not its parent, so hiding the main menu does not switch
    // off the component that controls it.
    GameObject* mainMenu = ui::Group(scene, "MainMenu", canvas);

    // ---- start screen ----
    GameObject* start = ui::Group(scene, "StartMenu", mainMenu);
    auto* group = start->AddComponent<engine::CanvasGroup>();
    menu->startMenuUI = start;
    menu->PanelGroup = group;
    GameObject* side = ui::Node(scene, "TitlePanel", start);
    {
        // Anchors from 0 to 1 in y with a height of 0 stretch the panel over the full height of
        // the screen, while the width stays fixed at 820 from the left edge. In this layout y
        // grows downwards, with 0 at the top.
        auto* rt = ui::Rect(side);
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 1};
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {820, 0};
        rt->anchoredPosition = {0, 0};
    }
    ui::Paint(side, Vec4(0.04f, 0.06f, 0.13f, 0.80f), 0.0f);
    ui::Localized(ui::Text(scene, "Title", side, {0, 0}, {720, 170}, "天空机组",
                           {132, palette::MenuText, Label::Align::Left, true}, {100, 180}),
                  "menu.title")
        ->outline = true;
    ui::Text(scene, "Subtitle", side, {0, 0}, {720, 120},
             "照顾乘客、扑灭火灾、修补机身，\n在坠机之前带着收益跳伞逃生！",
             {36, palette::SubText, Label::Align::TopLeft}, {100, 360});
    // The left column is laid out by hand: this button covers y 490 to 640, and the rows below
    // start at 650, 712, 812 and 916. Its width of 560 matches two smaller buttons and their gap,
    // 268 + 24 + 268, which is also why the second column starts at 392. Making one row taller
    // means moving those beneath it.
    engine::Button* startButton = LocalizedCaption(
        MenuButton(scene, "Button_Start", side, {0, 0}, {560, 150}, {100, 490}, "开始飞行", 68, palette::Action, nullptr),
        "menu.start");
    startButton->gameObject()->AddComponent<game::UIMove>()->YMove = 4.0f;
    ui::Localized(ui::Text(scene, "StartHint", side, {0, 0}, {560, 44}, "选择航线并购买机票后登机",
                           {30, palette::SubText}, {100, 650}),
                  "menu.startHint");
    engine::Button* fleetButton = LocalizedCaption(MenuButton(scene, "FleetEntry", side, {0, 0}, {268, 88}, {100, 712},
                                                              "机队升级", 38, palette::Secondary,
                                                              call(&UIGameMenu::OpenFleet)),
                                                   "menu.fleet");
    menu->fleetEntry = fleetButton->gameObject();
    LocalizedCaption(MenuButton(scene, "SettingsButton", side, {0, 0}, {268, 88}, {392, 712}, "设置", 38,
                                palette::Quiet, call(&UIGameMenu::OpenSettings)),
                     "menu.settings");
    // The shop's two panels, opened by the scene's screen swaps.
    BuildShop(scene, mainMenu, *menu);
    // Makes a button that swaps the start screen for a panel. The panels come from fields of the
    // menu that this function only reads, so BuildShop has to run before the two calls below.
    auto swapTo = [&](const std::string& name, const std::string& caption, float x, engine::GameObject* panel) {
        engine::Button* b = MenuButton(scene, name, side, {0, 0}, {268, 88}, {x, 812}, caption, 38,
                                       palette::Secondary, nullptr);
        auto* change = b->gameObject()->AddComponent<game::UIChange>();
        // The start screen is the side to leave and the given panel the side to enter; the
        // listener below only triggers the swap.
        change->OldUI = {engine::Ref<GameObject>(start)};
        change->NewUI = {engine::Ref<GameObject>(panel)};
        engine::Ref<game::UIChange> changeRef(change);
        b->onClick.AddEditorListener([changeRef] {
            if (auto* c = changeRef.Get()) c->UIchange();
        });
    };
    swapTo("CustomizeButton", "装扮", 100, menu->customizePanel.Get());
    swapTo("AbilitiesButton", "技能", 392, menu->abilitiesPanel.Get());
    MenuButton(scene, "RoomButton", side, {0, 0}, {268, 56}, {100, 916}, "在线房间", 30,
               Vec4(0.18f, 0.22f, 0.30f, 1.0f), call(&UIGameMenu::OpenRoom));
    MenuButton(scene, "TutorialButton", side, {0, 0}, {268, 56}, {392, 916}, "新手教程", 30,
               Vec4(0.18f, 0.22f, 0.30f, 1.0f), call(&UIGameMenu::PlayTutorial));

    // ---- card menus ----
    auto cardMenu = [&](const std::string& name, const std::string& title, const std::string& subtitle,
                        const std::string& closeName) {
        // Shared frame of the route and fleet panels: a hidden full-screen layer with heading and
        // back button, returned for the caller to fill with cards. The back button of both panels
        // runs the same CloseFlightMenus.
        GameObject* root = ui::Group(scene, name, mainMenu);
        ui::Paint(root, Vec4(0.03f, 0.05f, 0.10f, 0.86f), 0.0f);
        // The title takes y 60 to 160 and the subtitle 160 to 210, which leaves the cards,
        // starting at 230, clear of both.
        ui::Text(scene, "Title", root, {0.5f, 0}, {1200, 100}, title,
                 {72, palette::MenuText, Label::Align::Center, true}, {0, 60});
        ui::Text(scene, "Subtitle", root, {0.5f, 0}, {1400, 50}, subtitle, {32, palette::SubText}, {0, 160});
        MenuButton(scene, closeName, root, {0, 0}, {220, 84}, {60, 60}, "返回", 38, palette::Quiet,
                   call(&UIGameMenu::CloseFlightMenus));
        root->SetActive(false);
        return root;
    };
    // Cards sit in a grid centred below the title, three to a row while six or fewer, wider rows
    // beyond; the grid ends above the waiting line and the bottom bar.
    struct CardGrid {
        int columns;
        Vec2 size;
        // Fills row by row and returns the middle of the card's top edge, measured from the top
        // centre of the panel. With three columns of 540 the x values are -576, 0 and 576; card 4
        // is in column 1 of row 1 and gets (0, 586). A last row that is not full keeps its columns
        // and is not centred anew.
        Vec2 Offset(int i) const {
            const int col = i % columns, row = i / columns;
            const float centred = static_cast<float>(col) - static_cast<float>(columns - 1) * 0.5f;
            return {centred * (size.x + CardGap), CardTop + static_cast<float>(row) * (size.y + CardGap)};
        }
    };
    auto gridFor = [](int count) {
        // Rounds half the count up, so there are never more than two rows: 5 or 6 cards use three
        // columns, 7 or 8 use four. The minimum of three also keeps the divisions by the column
        // count valid when the count is zero.
        const int columns = std::max(3, (count + 1) / 2);
        // Shares the width left after the gaps. Three columns would get (1800 - 72) / 3 = 576 and
        // are capped at 540, while four get (1800 - 108) / 4 = 423.
        const float width = std::min(540.0f, (GridWidth - CardGap * static_cast<float>(columns - 1)) / static_cast<float>(columns));
        return CardGrid{columns, {width, CardHeight}};
    };
    // Gives a card a second handler beside onClick, so that a click the button refuses leads to an
    // explanation instead of silence.
    auto refusedClick = [](engine::Button* button, std::function<void()> explain) {
        button->onRefusedClick.AddEditorListener(std::move(explain));
    };

    // The video offers of the menu (filled with the rewards) lie under the panels that open over it.
    ui::Group(scene, "MenuRewards", mainMenu);

    GameObject* routePanel = cardMenu("RoutePanel", "选择航线", "票价越高，奖励越丰厚，危险也越大", "CloseRoutes");
    menu->routePanel = routePanel;
    const int routeCount = game::FlightRules::RouteCount();
    const CardGrid routeGrid = gridFor(routeCount);
    const Vec2 CardSize = routeGrid.size;
    // Text width inside a card: 480 on a card of 540. Texts start 32 from the left, which leaves
    // 28 on the right.
    const float inner = CardSize.x - 60.0f;
    // One index ties the parts together: route i of the rules, the object RouteCard plus i, entry
    // i of menu->routeCards and the argument of EnterRoute and ExplainRoute. Skipping or
    // reordering cards in this loop would break that match.
    for (int i = 0; i < routeCount; ++i) {
        const game::FlightRules::Table::Route& route = game::FlightRules::RouteAt(i);
        GameObject* card =
            ui::Box(scene, "RouteCard" + std::to_string(i), routePanel, {0.5f, 0}, CardSize, routeGrid.Offset(i));
        // With the pivot at the top centre, the grid offset places the top edge of the card and
        // not its middle.
        card->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
        ui::Paint(card, palette::Card, 26.0f);
        // The whole card is the button, so the band and the ticket row painted on it turn off
        // raycastTarget; otherwise they would catch the pointer in its place.
        auto* button = card->AddComponent<engine::Button>();
        button->onClick.AddEditorListener([menuRef, i] {
            if (UIGameMenu* m = menuRef.Get()) m->EnterRoute(i);
        });
        refusedClick(button, [menuRef, i] {
            if (UIGameMenu* m = menuRef.Get()) m->ExplainRoute(i);
        });
        GameObject* band = ui::Box(scene, "Band", card, {0.5f, 0}, {CardSize.x, 10}, {0, 0});
        band->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
        // The colour follows the position alone: routes 0 and 1 are green, 2 and 3 use the action
        // colour, and the rest the risk colour. It does not read the route's risk text, so the
        // rules table has to list routes from mild to dangerous for the colours to fit. The risk
        // line below has only two steps and turns to the risk colour from route 2 on.
        ui::Paint(band, i < 2 ? palette::Green : (i < 4 ? palette::Action : palette::Risk), 4.0f)->raycastTarget =
            false;
        ui::Text(scene, "Number", card, {0, 0}, {300, 36}, "航线 " + std::to_string(i + 1),
                 {28, palette::SubText, Label::Align::Left}, {32, 20});
        ui::Text(scene, "Name", card, {0, 0}, {inner, 64}, route.name,
                 {50, palette::MenuText, Label::Align::Left, true}, {32, 50});
        ui::Text(scene, "Blurb", card, {0, 0}, {inner, 38}, route.blurb, {28, palette::SubText, Label::Align::Left},
                 {32, 114});
        ui::Text(scene, "Risk", card, {0, 0}, {inner, 38}, route.risk + "   耐久消耗 ×" + Trimmed(route.wear),
                 {30, i < 2 ? palette::Green : palette::Risk, Label::Align::Left}, {32, 152});
        ui::Text(scene, "Interval", card, {0, 0}, {inner, 34},
                 "事件间隔 " + Trimmed(route.intervalMin) + " 至 " + Trimmed(route.intervalMax) + " 米",
                 {26, palette::SubText, Label::Align::Left}, {32, 190});
        // Pinned to the bottom edge of the card: with a height of 320 it covers y 228 to 300, only
        // 4 below the end of the interval line at 224. Another line of text needs a taller card.
        GameObject* priceRow = ui::Box(scene, "Ticket", card, {0, 1}, {inner - 4, 72}, {32, -20});
        priceRow->GetComponent<engine::RectTransform>()->pivot = {0, 1};
        ui::Paint(priceRow, Vec4(0.08f, 0.11f, 0.20f, 1.0f), 20.0f)->raycastTarget = false;
        ui::Text(scene, "Caption", priceRow, {0, 0.5f}, {120, 60}, "机票", {30, palette::SubText, Label::Align::Left},
                 {24, 0});
        ui::Paint(ui::Box(scene, "CoinIcon", priceRow, {1, 0.5f}, {40, 40}, {-24, 0}), palette::Gold, 20.0f)->shape =
            engine::Image::Shape::Circle;
        // Collects what the menu has to reach later. A route card sets the button and the price;
        // the level and effect texts are filled in for fleet cards only.
        game::FlightMenuCard entry;
        entry.action = button;
        // Right-aligned and ending 80 from the edge, because the coin takes up 24 to 64 there.
        entry.priceText = ui::Text(scene, "Price", priceRow, {1, 0.5f}, {inner - 240, 60}, std::to_string(route.ticket),
                                   {40, palette::Gold, Label::Align::Right, true}, {-80, 0});
        menu->routeCards.push_back(entry);
    }

    GameObject* fleetPanel = cardMenu("FleetPanel", "机队升级", "升级永久生效，让之后的每次飞行更安全、更赚钱", "CloseFleet");
    menu->fleetPanel = fleetPanel;
    const int upgradeCount = game::FlightRules::UpgradeCount();
    const CardGrid fleetGrid = gridFor(upgradeCount);
    for (int i = 0; i < upgradeCount; ++i) {
        // The cast turns the loop index into an upgrade, so the enumerators have to run from 0
        // without gaps up to the count. As with the routes, this index also links the card, its
        // handlers and its entry in menu->fleetCards.
        const game::FlightRules::Table::Upgrade& upgrade = game::FlightRules::UpgradeAt(static_cast<game::FleetUpgrade>(i));
        const Vec2 size = fleetGrid.size;
        GameObject* card =
            ui::Box(scene, "FleetCard" + std::to_string(i), fleetPanel, {0.5f, 0}, size, fleetGrid.Offset(i));
        card->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
        ui::Paint(card, palette::Card, 26.0f);
        auto* button = card->AddComponent<engine::Button>();
        button->onClick.AddEditorListener([menuRef, i] {
            if (UIGameMenu* m = menuRef.Get()) m->UpgradeFleet(i);
        });
        refusedClick(button, [menuRef, i] {
            if (UIGameMenu* m = menuRef.Get()) m->ExplainUpgrade(i);
        });
        ui::Text(scene, "Name", card, {0, 0}, {size.x - 60, 64}, upgrade.name,
                 {48, palette::MenuText, Label::Align::Left, true}, {32, 28});
        game::FlightMenuCard entry;
        entry.action = button;
        // Level, effect and price start with stand-by texts, zero or empty, since they depend on
        // the level reached. The labels are passed to the menu through the entry, unlike the
        // ticket price of a route, which is written right here from the rules.
        entry.levelText =
            ui::Text(scene, "Level", card, {0, 0}, {size.x - 60, 44}, "当前等级：0",
                     {32, palette::Secondary + Vec4(0.2f, 0.2f, 0.1f, 0.0f), Label::Align::Left}, {32, 100});
        entry.effectText = ui::Text(scene, "Effect", card, {0, 0}, {size.x - 60, 80}, "",
                                    {30, palette::SubText, Label::Align::TopLeft}, {32, 146});
        // Covers y 228 to 300 of the card again; the effect text above ends at 226, so its box of
        // 80 is as tall as it can be.
        GameObject* priceRow = ui::Box(scene, "Cost", card, {0, 1}, {size.x - 64, 72}, {32, -20});
        priceRow->GetComponent<engine::RectTransform>()->pivot = {0, 1};
        ui::Paint(priceRow, Vec4(0.08f, 0.11f, 0.20f, 1.0f), 20.0f)->raycastTarget = false;
        ui::Text(scene, "Caption", priceRow, {0, 0.5f}, {120, 60}, "升级", {30, palette::SubText, Label::Align::Left},
                 {24, 0});
        ui::Paint(ui::Box(scene, "CoinIcon", priceRow, {1, 0.5f}, {40, 40}, {-24, 0}), palette::Gold, 20.0f)->shape =
            engine::Image::Shape::Circle;
        entry.priceText = ui::Text(scene, "Price", priceRow, {1, 0.5f}, {size.x - 300, 60}, "",
                                   {40, palette::Gold, Label::Align::Right, true}, {-80, 0});
        menu->fleetCards.push_back(entry);
    }

    // ---- balance, always in view in the menu ----
    GameObject* moneyNode = ui::Box(scene, "MoneyNode", mainMenu, {1, 0}, {380, 96}, {-40, 36});
    menu->moneyNode = moneyNode;
    GameObject* coinsDisplay = ui::Group(scene, "CoinsDisplay", moneyNode);
    // A radius of 48 is half the height of 96, which rounds the ends into a pill.
    ui::Paint(coinsDisplay, Vec4(0.05f, 0.07f, 0.14f, 0.90f), 48.0f);
    ui::Paint(ui::Box(scene, "CoinIcon", coinsDisplay, {0, 0.5f}, {60, 60}, {22, 0}), palette::Gold, 30.0f)->shape =
        engine::Image::Shape::Circle;
    ui::Text(scene, "CoinMark", coinsDisplay, {0, 0.5f}, {60, 60}, "¥",
             {36, Vec4(0.45f, 0.30f, 0.05f, 1.0f), Label::Align::Center, true}, {22, 0});
    Label* moneyText = ui::Text(scene, "MoneyText", coinsDisplay, {1, 0.5f}, {260, 80}, "0",
                                {48, palette::Gold, Label::Align::Right, true}, {-30, 0});
    // The watcher sits on the node itself, so it keeps running while the display is hidden.
    auto* coins = moneyNode->AddComponent<game::Coins>();
    coins->target = coinsDisplay;
    // The screens the balance goes with. The two shop panels are read from the menu's fields here
    // as well, one more reason for BuildShop to run earlier.
    coins->requiredObjects = {start, routePanel, fleetPanel, menu->customizePanel, menu->abilitiesPanel};

    // ---- settings popup ----
    GameObject* body = nullptr;
    // Fills body, which the row helper below uses through a captured reference. A later Popup call
    // with the same variable would send new rows to the wrong popup, so the other popups have
    // variables of their own.
    GameObject* settingsPopup = Popup(scene, "SettingsPopup", mainMenu, {960, 830}, "设置", "CloseSettingsButton",
                                      call(&UIGameMenu::CloseSettings), &body);
    menu->settingsPopup = settingsPopup;
    // The options go onto the popup's panel, not into the body with the rows; if no child called
    // Panel is found, null is passed.
    BuildOptions(scene, mainMenu, settingsPopup->transform()->Find("Panel") ? settingsPopup->transform()->Find("Panel")->gameObject() : nullptr);
    // Adds a captioned line to the settings body, with y measured from its top. The body is 960 -
    // 96 = 864 wide, the same as a row, and 830 - 180 = 650 high. Rows are 96 high in steps of
    // 110, so the five of them end at 536 and the region notice at 550 to 610 still fits.
    auto row = [&](const std::string& name, const std::string& caption, float y) {
        GameObject* r = ui::Box(scene, name, body, {0, 0}, {864, 96}, {0, y});
        r->GetComponent<engine::RectTransform>()->pivot = {0, 0};
        ui::Text(scene, "Caption", r, {0, 0.5f}, {260, 80}, caption, {38, palette::MenuText, Label::Align::Left},
                 {0, 0});
        return r;
    };
    // Puts a slider at the right end of a row. The track itself carries the Slider component, and
    // the fill and the knob are its children.
    auto slider = [&](GameObject* r) {
        GameObject* g = ui::Box(scene, "Slider", r, {1, 0.5f}, {540, 40}, {0, 0});
        ui::Paint(g, palette::CardEdge, 20.0f);
        auto* s = g->AddComponent<engine::Slider>();
        GameObject* fill = ui::Group(scene, "Fill", g);
        engine::Image* fillImage = ui::Paint(fill, palette::Secondary, 20.0f);
        // Fill and knob ignore the pointer, so a press on them reaches the track, where the slider
        // is.
        fillImage->raycastTarget = false;
        // The fill image always spans the track; the slider shows its value through the filled
        // share of the image, not through its width.
        fillImage->fill = engine::Image::Fill::Horizontal;
        GameObject* handle = ui::Box(scene, "Handle", g, {1, 0.5f}, {56, 56}, {0, 0});
        engine::Image* knob = ui::Paint(handle, palette::MenuText, 28.0f);
        knob->shape = engine::Image::Shape::Circle;
        knob->raycastTarget = false;
        s->fillImage = fillImage;
        s->handleRect = ui::Rect(handle);
        // Set after the fill and the handle are assigned, so that the slider has both when it
        // takes the value. Building the popup must not count as a change by the player, hence the
        // call that does not notify.
        s->SetValueWithoutNotify(1.0f);
        return s;
    };
    slider(row("Music", "音乐", 0));
    slider(row("Sound", "音效", 110));
    {
        GameObject* r = row("Notifications", "通知提醒", 220);
        GameObject* t = ui::Box(scene, "Toggle", r, {1, 0.5f}, {120, 60}, {0, 0});
        engine::Image* back = ui::Paint(t, palette::Green, 30.0f);
        auto* toggle = t->AddComponent<engine::Toggle>();
        // Placed at the right end, which matches the switched-on state set below.
        GameObject* knob = ui::Box(scene, "Knob", t, {1, 0.5f}, {52, 52}, {-4, 0});
        ui::Paint(knob, palette::MenuText, 26.0f)->raycastTarget = false;
        toggle->background = back;
        toggle->knob = ui::Rect(knob);
        toggle->onColor = palette::Green;
        toggle->offColor = palette::Quiet;
        // Comes last, after the background, knob and colours are assigned, and raises no change
        // event while the menu is being built.
        toggle->SetIsOnWithoutNotify(true);
    }
    {
        GameObject* r = row("Region", "地区", 330);
        GameObject* d = ui::Box(scene, "RegionDropdown", r, {1, 0.5f}, {540, 72}, {0, 0});
        ui::Paint(d, palette::Card, 20.0f);
        auto* dropdown = d->AddComponent<engine::Dropdown>();
        dropdown->options = {"亚洲", "欧洲", "北美洲", "南美洲", "大洋洲"};
        menu->RegionDropdown = dropdown;
        // Sits below the language row although it belongs to the region choice, and stays hidden
        // until the menu has something to say about it.
        GameObject* notice = ui::Box(scene, "RegionNotice", body, {0, 0}, {864, 60}, {0, 550});
        notice->GetComponent<engine::RectTransform>()->pivot = {0, 0};
        menu->regionChangeNotif = notice;
        menu->regionChangeNotifText = ui::FillText(scene, "Text", notice, UIGameMenu::OfflineRegionNotice,
                                                   {28, palette::SubText, Label::Align::Left});
        notice->SetActive(false);
    }

    {
        GameObject* r = row("Language", "语言", 440);
        GameObject* d = ui::Box(scene, "LanguageDropdown", r, {1, 0.5f}, {540, 72}, {0, 0});
        ui::Paint(d, palette::Card, 20.0f);
        d->AddComponent<engine::Dropdown>()->options = {"中文", "English"};
        // Added after the dropdown and its two options, so they are already on the object that
        // this component works with.
        d->AddComponent<game::LanguageChoice>();
    }

    // ---- panels of the online version, which now only explain the offline mode ----
    auto offlinePanel = [&](const std::string& name, const std::string& title, const std::string& message,
                            engine::Ref<GameObject>& field) {
        // Creates a popup that holds nothing but a message, stores its root in the menu field
        // given by reference and returns the message label. Only the online panel's label is kept,
        // as StatusText. The close button is named after the panel, such as CloseOnlinePanel.
        GameObject* panelBody = nullptr;
        GameObject* p = Popup(scene, name, mainMenu, {900, 520}, title, "Close" + name,
                              call(&UIGameMenu::ReturnToMainMenu), &panelBody);
        Label* text = ui::FillText(scene, "Status", panelBody, message, {36, palette::SubText});
        field = p;
        return text;
    };
    menu->StatusText = offlinePanel("OnlinePanel", "在线房间", "离线模式无法使用在线房间。", menu->onlinePanel);
    offlinePanel("ShopPanel", "商店", "此商品在离线版本中不可用。", menu->shopPanel);
    offlinePanel("PlayModePanel", "游戏模式", "当前为离线模式。", menu->playModePanel);
    offlinePanel("AbilityDetailsPanel", "技能详情", "", menu->abilitiesDetailsPanel);

    // ---- privacy policy (the packaged text, read when first opened) ----
    {
        GameObject* policyBody = nullptr;
        GameObject* policy = Popup(scene, "PrivacyPanel", mainMenu, {1400, 780}, "隐私政策", "ClosePrivacy",
                                   call(&UIGameMenu::ClosePrivacyPolicy), &policyBody);
        Label* text = ui::FillText(scene, "PolicyText", policyBody, "", {28, palette::SubText, Label::Align::TopLeft});
        menu->privacyPanel = policy;
        menu->privacyText = text;
    }

    // ---- daily reward ----
    GameObject* dailyBody = nullptr;
    // A scene object of its own, outside the canvas, so the manager is not switched off together
    // with its hidden popup.
    GameObject* dailyObject = scene.CreateObject("DailyReward");
    GameObject* dailyPopup =
        Popup(scene, "DailyRewardPopup", mainMenu, {760, 560}, "每日奖励", "CloseDaily", nullptr, &dailyBody);
    ui::Text(scene, "Hint", dailyBody, {0.5f, 0}, {640, 50}, "每天登录都可领取金币", {32, palette::SubText}, {0, 0});
    ui::Paint(ui::Box(scene, "CoinIcon", dailyBody, {0.5f, 0}, {110, 110}, {-150, 90}), palette::Gold, 55.0f)->shape =
        engine::Image::Shape::Circle;
    Label* rewardText = ui::Text(scene, "RewardText", dailyBody, {0.5f, 0}, {300, 120}, "+100",
                                 {96, palette::Gold, Label::Align::Left, true}, {70, 85});
    // Has no handler of its own here; the button is handed to the manager through okButton.
    engine::Button* ok =
        MenuButton(scene, "DailyOk", dailyBody, {0.5f, 1}, {360, 100}, {0, -10}, "领取", 44, palette::Action, nullptr);
    auto* daily = dailyObject->AddComponent<game::DailyRewardManager>();
    daily->rewardPopup = dailyPopup;
    daily->rewardText = rewardText;
    daily->okButton = ok;
    // The manager did not exist yet when Popup made this button, so it was created without a
    // handler. It is now found by its name and bound to ClosePopup; if the name given to Popup
    // changes, it has to change here too.
    if (auto* close = dailyPopup->transform()->FindDeep("CloseDaily"))
        if (auto* b = close->GetComponent<engine::Button>()) {
            engine::Ref<game::DailyRewardManager> dailyRef(daily);
            b->onClick.AddEditorListener([dailyRef] {
                if (auto* d = dailyRef.Get()) d->ClosePopup();
            });
        }

    // ---- earned prompt (outside the main menu, which it hides while shown) ----
    GameObject* earnedBody = nullptr;
    GameObject* earnedPrompt =
        Popup(scene, "EarnedPrompt", canvas, {820, 560}, "本次收益", "LooksButtonClose", nullptr, &earnedBody);
    Label* earned = ui::Text(scene, "Earned", earnedBody, {0.5f, 0}, {700, 130}, "+0 金币",
                             {88, palette::Gold, Label::Align::Center, true}, {0, 20});
    // Both buttons are 330 wide and centred 180 to either side, so they cover 15 to 345 from the
    // middle and leave a gap of 30 between them.
    engine::Button* doubler = MenuButton(scene, "ADButton", earnedBody, {0.5f, 1}, {330, 100}, {-180, -10},
                                         "看视频翻倍", 38, palette::Action, nullptr);
    MenuButton(scene, "LooksButton", earnedBody, {0.5f, 1}, {330, 100}, {180, -10}, "收下", 38, palette::Quiet,
               nullptr);
    GameObject* menuPrompt = ui::Box(scene, "MenuPrompt", canvas, {0.5f, 0.5f}, {700, 200});
    ui::Paint(menuPrompt, palette::MenuPanel, 24.0f);
    menuPrompt->SetActive(false);

    GameObject* currencyObject = scene.CreateObject("CurrencyManager");
    // Comes after the balance label and the earned prompt because it is given references to both.
    // Its object lies outside the canvas, so hiding a menu does not stop it.
    auto* currency = currencyObject->AddComponent<game::CurrencyManager>();
    currency->moneyText = moneyText;
    currency->EarnedPrompt = earnedPrompt;
    currency->doublerButton = doubler->gameObject();
    currency->earned = earned;
    currency->MenuPrompt = menuPrompt;

    // ---- the update offer, shown when the published version differs from this build ----
    {
        GameObject* updateBody = nullptr;
        GameObject* checkerObject = scene.CreateObject("VersionChecker");
        // Created before its popup, so the close button can be given a handler straight away,
        // which the daily reward has to do afterwards.
        auto* checker = checkerObject->AddComponent<game::VersionChecker>();
        engine::Ref<game::VersionChecker> checkerRef(checker);
        // The same pattern as call above, for the version checker: the reference is resolved at
        // the click, and nothing happens if the checker is gone.
        auto onChecker = [checkerRef](void (game::VersionChecker::*fn)()) {
            return [checkerRef, fn] {
                if (game::VersionChecker* v = checkerRef.Get()) (v->*fn)();
            };
        };
        // The close button in the corner runs Later, just like the button at the lower right, so
        // dismissing the offer either way has the same effect.
        GameObject* updatePanel = Popup(scene, "UpdatePanel", canvas, {820, 460}, "发现新版本", "CloseUpdate",
                                        onChecker(&game::VersionChecker::Later), &updateBody);
        checker->updatePanel = updatePanel;
        checker->messageText = ui::Text(scene, "Message", updateBody, {0.5f, 0}, {720, 80}, "",
                                        {40, palette::MenuText}, {0, 10});
        checker->updateButton = MenuButton(scene, "UpdateButton", updateBody, {0.5f, 1}, {300, 100}, {-170, -10},
                                           "更新", 40, palette::Action, onChecker(&game::VersionChecker::UpdateGame));
        checker->laterButton = MenuButton(scene, "LaterButton", updateBody, {0.5f, 1}, {300, 100}, {170, -10},
                                          "稍后", 40, palette::Quiet, onChecker(&game::VersionChecker::Later));
        checker->Url = game::VersionChecker::ConfiguredUrl();
        checker->caFile = game::VersionChecker::ConfiguredCaFile();
        checker->currentVersion = game::GameVersion;
        checkerObject->AddComponent<game::StoreScreenshots>();
    }

    // ---- bottom bar: host features and a hint line ----
    GameObject* bottom = ui::Node(scene, "Bottom_Menu", canvas);
    {
        // Both anchors at y 1 put the bar on the lower edge of the screen. A width of 0 between
        // anchors 0 and 1 means the full width, and the height is fixed at 90.
        auto* rt = ui::Rect(bottom);
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, 90};
        rt->anchoredPosition = {0, 0};
    }
    ui::Paint(bottom, Vec4(0.02f, 0.03f, 0.07f, 0.65f), 0.0f);
    ui::Text(scene, "Hint", bottom, {1, 0.5f}, {900, 60}, "适龄提示：本游戏适合 8 岁以上玩家   ·   离线版",
             {26, palette::SubText, Label::Align::Right}, {-40, 0});
    // The click action is not passed as a handler: each button carries a ButtonMgr that is told by
    // its name field, an enum value and not a text, which host feature it stands for. The buttons
    // are 200 wide at steps of 220, so the next free place after x 480 is 700, where the age icon
    // sits.
    auto hostButton = [&](const std::string& name, const std::string& caption, float x, game::ButtonMgr::BTN kind) {
        engine::Button* b =
            MenuButton(scene, name, bottom, {0, 0.5f}, {200, 60}, {x, 0}, caption, 28, palette::Quiet, nullptr);
        b->gameObject()->AddComponent<game::ButtonMgr>()->name = kind;
    };
    hostButton("PrivacyButton", "隐私政策", 40, game::ButtonMgr::BTN::YINSI);
    // Without a host activity to show its own policy dialog, the packaged policy opens in a panel.
    if (auto* privacy = bottom->transform()->FindDeep("PrivacyButton"))
        if (auto* b = privacy->GetComponent<engine::Button>())
            b->onClick.AddEditorListener([menuRef] {
                // Checked at the click, not while building. When the bridge reaches the host, this
                // listener steps back so that the policy is not shown twice; with no bridge, or
                // one that does not reach the host, the panel opens.
                const game::Constant* bridge = game::Constant::instance;
                if (bridge && bridge->ReachesHost()) return;
                if (UIGameMenu* m = menuRef.Get()) m->OpenPrivacyPolicy();
            });
    hostButton("ServiceButton", "联系客服", 260, game::ButtonMgr::BTN::KEFU);
    hostButton("MoreGamesButton", "更多游戏", 480, game::ButtonMgr::BTN::MOREGAME);
    {
        GameObject* age = ui::Box(scene, "AgeIcon", bottom, {0, 0.5f}, {72, 72}, {700, 0});
        ui::Paint(age, Vec4(1.0f), 8.0f);
        age->AddComponent<engine::Button>();
        age->AddComponent<game::ButtonMgr>()->name = game::ButtonMgr::BTN::AGE;
    }

    // Only the main menu root is returned. The earned prompt, the menu prompt, the update panel
    // and the bottom bar hang directly on the canvas, so hiding the returned object leaves them as
    // they are.
    return mainMenu;
}

} // namespace content
