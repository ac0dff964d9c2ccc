/*
 * Builds the shop inside the main menu: one CustomizationManager, a preview character and two
 * panels with their buy buttons. BuildShop creates the manager first because the later steps store
 * their results in it: PreviewModel appends meshes and glasses, ShopPanel supplies an empty framed
 * panel, and BuyGroup returns the purchase buttons as one view. Tiles are not built here; the
 * manager receives a factory for them and the row objects meant to hold them. Both panel roots and
 * the preview model start inactive, and the references stored in the menu and the manager are what
 * later code can use to show them.
 */
#include "content/ShopBuilder.h"
#include "content/CabinLayout.h"
#include "content/CharacterRig.h"
#include "content/GlassesBuilder.h"
#include "content/SceneKit.h"
#include "content/UiKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/UIGameMenu.h"
#include "game/progression/CustomizationManager.h"
#include "game/progression/GlassesUI.h"
#include <cmath>
#include <string>

namespace content {

namespace {

using engine::GameObject;
using engine::Label;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using game::CustomizationManager;

// Tile layout and row spacing both derive from these, so a wider tile also moves its neighbours:
// the step is 170 + 24 = 194, and five skill tiles span 4 * 194 + 170 = 946 of the 1004 units
// inside a panel.
constexpr Vec2 TileSize{170, 200};
constexpr float TileGap = 24.0f;

// One shop tile: an icon, the item's name, the price under a lock, and a bar when equipped.
engine::ObjectTemplate TileTemplate() {
    // The lambda captures nothing, so it stays valid after BuildShop returns, and each call makes
    // a fresh tile. The tile has no parent yet and sits at the scene root until it is put into a
    // row.
    return [](engine::Scene& scene) {
        GameObject* tile = ui::Node(scene, "Tile", nullptr);
        ui::Rect(tile)->Place({0, 0}, TileSize);
        ui::Paint(tile, palette::Card, 22.0f);
        tile->AddComponent<engine::Button>();
        // Vertical budget of the 200 units, from the top: icon 16 to 100, name 104 to 144, price
        // 148 to 184, this bar 188 to 200. The gaps are only 4 units, so enlarging one part means
        // moving the others.
        GameObject* selected = ui::Box(scene, "Selected", tile, {0.5f, 1}, {TileSize.x, 12}, {0, 0});
        ui::Paint(selected, palette::Accent, 6.0f);
        engine::Image* icon = ui::Panel(scene, "ItemIcon", tile, {0.5f, 0}, {84, 84}, palette::Secondary, {0, 16});
        icon->shape = engine::Image::Shape::Circle;
        ui::Text(scene, "Name", tile, {0.5f, 0}, {TileSize.x - 16, 40}, "", {28, palette::MenuText, Label::Align::Center, true},
                 {0, 104});
        GameObject* price = ui::Box(scene, "CoinAmount", tile, {0.5f, 1}, {TileSize.x - 24, 36}, {0, -16});
        ui::Paint(price, Vec4(0.05f, 0.07f, 0.14f, 0.9f), 14.0f);
        Label* priceText = ui::FillText(scene, "Price", price, "1000", {28, palette::Gold, Label::Align::Center, true});
        engine::Image* lock = ui::Panel(scene, "Lock", tile, {1, 0}, {54, 40}, Vec4(0.05f, 0.05f, 0.08f, 0.85f), {-8, 8});
        lock->cornerRadius = 10.0f;
        ui::FillText(scene, "Text", lock->gameObject(), "锁定", {20, palette::SubText, Label::Align::Center});
        auto* ui = tile->AddComponent<game::GlassesUI>();
        // Only the price label is handed over directly. Other code has just the names and order of
        // the remaining children to find them by, so rename or reorder them with care.
        ui->priceText = priceText;
        return tile;
    };
}

// A row parent for tiles, left-aligned at (x, y) of the panel body.
GameObject* TileRow(engine::Scene& scene, const std::string& name, GameObject* body, Vec2 offset) {
    // The box is only one tile in size; further tiles run past its right edge, at the step given
    // by tileSpacing.
    return ui::Box(scene, name, body, {0, 0}, {TileSize.x, TileSize.y}, offset);
}

// The buy and video buttons of one panel, at the bottom of its body.
game::PurchaseButtonView BuyGroup(engine::Scene& scene, GameObject* body, const std::string& prefix) {
    // Despite its name, the body parameter receives the whole panel from BuildShop, so the offsets
    // count from the panel's top right corner. The close button ends 108 units in from the right,
    // which is why the buttons here start at 130.
    game::PurchaseButtonView view;
    // Beside the close button in the panel's title row.
    engine::Button* buy = ui::Button(scene, prefix + "BuyButton", body, {1, 0}, {300, 84}, "1000 购买",
                                     {palette::Action, 38, 26.0f, palette::MenuText}, {-130, 24});
    view.button = buy;
    // "Text" is the name ui::Button gives its caption child. If the two names differ, the lookup
    // finds nothing and priceText keeps its default.
    if (auto* caption = buy->transform()->Find("Text")) view.priceText = caption->GetComponent<Label>();
    // The button's left edge is 130 + 300 = 430 units from the right, so 446 leaves a gap of 16.
    // Both centres lie at height 66: 40 + 26 for the coin, 24 + 42 for the button.
    GameObject* coin = ui::Box(scene, prefix + "CoinBuy", body, {1, 0}, {52, 52}, {-446, 40});
    ui::Paint(coin, palette::Gold, 28.0f)->shape = engine::Image::Shape::Circle;
    view.coinBuy = coin;
    // Shares the buy button's corner and, at 400 wide, reaches over the coin too, so there is room
    // for only one of the two offers at a time.
    view.rewardButton = ui::Button(scene, prefix + "RewardButton", body, {1, 0}, {400, 84}, "看视频得 500 金币",
                                   {palette::Secondary, 34, 26.0f, palette::MenuText}, {-130, 24});
    return view;
}

// A shop panel: the left part of the screen, leaving the right for the preview model.
GameObject* ShopPanel(engine::Scene& scene, const std::string& name, GameObject* mainMenu, const std::string& title,
                      std::function<void()> onClose, GameObject** body) {
    // The root is an unpainted full-size group around the visible panel, so switching it on or off
    // takes the panel and its contents along.
    GameObject* root = ui::Group(scene, name, mainMenu);
    GameObject* panel = ui::Box(scene, "Panel", root, {0, 0}, {1100, 780}, {40, 110});
    ui::Paint(panel, palette::MenuPanel, 28.0f);
    ui::Text(scene, "Title", panel, {0, 0}, {600, 90}, title, {60, palette::MenuText, Label::Align::Left, true},
             {48, 28});
    ui::Button(scene, "Close" + name, panel, {1, 0}, {84, 84}, "✕", {palette::Quiet, 44, 25.0f, palette::MenuText},
               {-24, 24}, std::move(onClose));
    *body = ui::Group(scene, "Body", panel, Vec4(48, 130, 48, 40));
    root->SetActive(false);
    return root;
}

// Same count and order as skillPrices in BuildShop; add, remove or move entries in both. The last
// text, for instance, stands beside the price 2000.
const char* const SkillTexts[] = {
    "水桶：泼出一桶水，扑灭面前的火。",
    "汉堡：变出一个汉堡，递给饥饿的乘客。",
    "推开：把挡在面前的人推开。",
    "抓钩：甩出抓钩，把自己拉向远处。",
    "火箭：发射火箭，击退来袭的直升机。",
};
// Paired by position with the four passivePrices. The percentages and distances are plain text, so
// changing an effect elsewhere does not update them.
const char* const PassiveTexts[] = {
    "跑者：行走速度提高 30%。",
    "领航员：驾驶时转向灵敏 30%。",
    "沉着冷静：颠簸减弱 30%，被撞倒后更快站起。",
    "机械师：互动距离增加 1.5 米。",
};

// The preview model stands in the aisle, in view of the menu camera on the right of the screen.
GameObject* PreviewModel(engine::Scene& scene, CustomizationManager& shop) {
    // Degrees to radians. Only the yaw is used, which keeps both direction vectors level: at yaw 0
    // forward is +Z and right is +X, at yaw 90 they are +X and -Z.
    const float yaw = CabinLayout::MenuCameraEuler.y * 0.017453292f;
    const Vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const Vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    const Vec3 eye = CabinLayout::MenuCameraPosition;
    // The eye's height is dropped so the model stands at y = 0, 3.4 units ahead of the camera and
    // 1.15 to its right, beside the panel rather than behind it.
    const Vec3 at = Vec3(eye.x, 0.0f, eye.z) + forward * 3.4f + right * 1.15f;
    GameObject* model = BuildCharacterRig(scene, "ShopPreview", Vec4(1.0f));
    model->transform()->SetPosition(at);
    // Adding 180 would reverse the camera's heading exactly; the further 20 degrees leave the
    // model at a slight angle.
    model->transform()->SetEulerAngles(Vec3(0.0f, CabinLayout::MenuCameraEuler.y + 200.0f, 0.0f));
    // Pieces absent from the rig are skipped, so playerMesh can be shorter than BodyPieces and its
    // indexes then no longer match.
    for (const char* piece : CustomizationManager::BodyPieces)
        if (engine::Transform* t = model->transform()->FindDeep(piece))
            shop.playerMesh.emplace_back(t->GetComponent<engine::MeshRenderer>());
    if (engine::Transform* head = model->transform()->FindDeep("head")) {
        GameObject* set = BuildGlassesSet(scene, head);
        // Glasses are listed in child order, so entry i is the i-th child of the set. Without a
        // head the list stays empty.
        for (int i = 0; i < set->transform()->ChildCount(); ++i)
            shop.glasses.emplace_back(set->transform()->GetChild(i)->gameObject());
    }
    model->SetActive(false);
    return model;
}

} // namespace

void BuildShop(engine::Scene& scene, GameObject* mainMenu, game::UIGameMenu& menu) {
    using game::UIGameMenu;
    engine::Ref<UIGameMenu> menuRef(&menu);
    // Both panels get a copy of this action, so the customise panel also closes through
    // CloseAbilities. The reference is checked on each click, and an empty one makes the click do
    // nothing.
    auto close = [menuRef] {
        if (UIGameMenu* m = menuRef.Get()) m->CloseAbilities();
    };

    GameObject* shopObject = scene.CreateObject("CustomizationManager");
    auto* shop = shopObject->AddComponent<CustomizationManager>();
    shop->tileTemplate = TileTemplate();
    // The scene's own colour list (the shop generates one only when none is given): a sky blue first.
    shop->pastelColors = CustomizationManager::GeneratedColors(0.58f);
    shop->tileSpacing = {TileSize.x + TileGap, 0.0f};
    shop->skillPrices = std::vector<int>{1000, 1000, 1200, 1500, 2000};
    shop->passivePrices = std::vector<int>{800, 1000, 1200, 1500};
    shop->skillPreview.assign(std::begin(SkillTexts), std::end(SkillTexts));
    shop->passivePreview.assign(std::begin(PassiveTexts), std::end(PassiveTexts));
    shop->previewModel = PreviewModel(scene, *shop);

    // ---- customise: glasses and colours ----
    GameObject* body = nullptr;
    GameObject* customize = ShopPanel(scene, "CustomizePanel", mainMenu, "装扮", close, &body);
    menu.customizePanel = customize;
    shop->customizePanel = customize;
    ui::Text(scene, "GlassesCaption", body, {0, 0}, {400, 50}, "眼镜", {36, palette::SubText, Label::Align::Left}, {0, 0});
    shop->glassesParent = TileRow(scene, "GlassesTiles", body, {0, 60});
    ui::Text(scene, "ColorCaption", body, {0, 0}, {400, 50}, "颜色", {36, palette::SubText, Label::Align::Left},
             {0, 290});
    // Eight buttons per row, 106 units apart. Button 9 has column 1 and row 1, so its centre is at
    // x = 106 + 42 = 148 and y = 350 + 106 + 42 = 498. The empty caption means no text child is
    // made.
    for (int i = 0; i < 15; ++i) {
        const int col = i % 8, row = i / 8;
        engine::Button* b = ui::Button(scene, "Color_" + std::to_string(i), body, {0, 0}, {84, 84}, "",
                                       {Vec4(1.0f), 20, 42.0f}, {static_cast<float>(col) * 106.0f + 42.0f,
                                                                 350.0f + static_cast<float>(row) * 106.0f + 42.0f});
        // With a central pivot the offset names the button's middle, which is why 42, half its
        // size, is added to both coordinates above.
        b->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
        b->GetComponent<engine::Image>()->shape = engine::Image::Shape::Circle;
        shop->colorButtons.emplace_back(b);
    }
    // The panel is passed instead of the body because the buttons belong in the title row, above
    // the body's top margin.
    shop->customizeBuyButton = BuyGroup(scene, body->ParentObject(), "Customize");

    // ---- abilities: skills and passives ----
    GameObject* abilitiesBody = nullptr;
    GameObject* abilities = ShopPanel(scene, "AbilitiesPanel", mainMenu, "技能", close, &abilitiesBody);
    menu.abilitiesPanel = abilities;
    shop->abilitiesPanel = abilities;
    ui::Text(scene, "SkillCaption", abilitiesBody, {0, 0}, {400, 44}, "主动技能",
             {34, palette::SubText, Label::Align::Left}, {0, 0});
    // The column is packed by hand: skill tiles 46 to 246, their text from 256, the passive
    // caption from 316, passive tiles 362 to 562, their text from 574. A taller tile shifts
    // everything below it.
    shop->skillParent = TileRow(scene, "SkillTiles", abilitiesBody, {0, 46});
    shop->skillText = ui::Text(scene, "SkillText", abilitiesBody, {0, 0}, {1000, 44}, CustomizationManager::SkillHint,
                               {30, palette::MenuText, Label::Align::Left}, {0, 256});
    ui::Text(scene, "PassiveCaption", abilitiesBody, {0, 0}, {400, 44}, "被动能力",
             {34, palette::SubText, Label::Align::Left}, {0, 316});
    shop->passiveParent = TileRow(scene, "PassiveTiles", abilitiesBody, {0, 362});
    shop->passiveText = ui::Text(scene, "PassiveText", abilitiesBody, {0, 0}, {1000, 40},
                                 CustomizationManager::PassiveHint, {30, palette::MenuText, Label::Align::TopLeft},
                                 {0, 574});
    shop->abilitiesBuyButton = BuyGroup(scene, abilitiesBody->ParentObject(), "Abilities");
}

} // namespace content
