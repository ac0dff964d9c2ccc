#include "content/RewardsBuilder.h"
#include "content/SceneNames.h"
#include "content/UiKit.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/flow/GameManager.h"
#include "game/menus/ShowWhileAirborne.h"
#include "game/progression/MainMenuRewards.h"
#include "game/progression/MatchPassiveRewards.h"
#include "game/progression/MatchSkillRewards.h"
#include "game/progression/MatchToolRewards.h"
#include "game/progression/MissionRewards.h"
#include <string>

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;

// The offers are small so that nine of them fit the top right corner beside the banner, in three
// columns of three rows, even on a phone's wide and short screen.
constexpr Vec2 OfferSize{180, 52};
constexpr float OfferStep = 58.0f;
constexpr float GridColumn = 190.0f;
constexpr float GridRow = 62.0f;
constexpr float GridMargin = 20.0f;
// The tools and the repairs on the left, below the objectives.
constexpr float LeftTop = 432.0f;

// Cell k of the top right grid, row by row from the left.
Vec2 GridCell(int k) {
    const int row = k / 3, column = k % 3;
    return {-(GridMargin + GridColumn * static_cast<float>(2 - column)), GridMargin + GridRow * static_cast<float>(row)};
}

// An offer button with a caption and a small video mark on its corner.
engine::Button* Offer(engine::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset,
                      const std::string& caption, GameObject** videoMark, Vec2 size = OfferSize) {
    engine::Button* b = ui::Button(scene, name, parent, anchor, size, caption, {palette::Secondary, 24}, offset);
    // The mark hangs over the top right corner, clear of the caption.
    engine::Image* mark = ui::Panel(scene, "Video", b->gameObject(), {1.0f, 0.0f}, {26, 26}, palette::Action, {12, -12});
    mark->cornerRadius = 13.0f;
    ui::FillText(scene, "Play", mark->gameObject(), "▶", ui::Outlined(16));
    if (videoMark) *videoMark = mark->gameObject();
    return b;
}

} // namespace

void BuildRewards(engine::Scene& scene, GameObject* canvas, game::GameManager& game) {
    if (!canvas) return;

    // ---- in flight ----
    GameObject* root = ui::Group(scene, "MatchRewards", canvas);
    auto* tools = root->AddComponent<game::MatchToolRewards>();
    GameObject* mark = nullptr;
    tools->hammerButton = Offer(scene, "HammerReward", root, {0, 0}, {30, LeftTop}, "锤子", &mark);
    tools->hammerVideo = mark;
    tools->extinguisherButton = Offer(scene, "ExtinguisherReward", root, {0, 0}, {30 + OfferSize.x + 10, LeftTop}, "灭火器", &mark);
    tools->extinguisherVideo = mark;

    // The passive and skill offers help in the air: they show once the lever is pulled.
    GameObject* airborne = ui::Group(scene, "AirborneRewards", root);
    root->AddComponent<game::ShowWhileAirborne>()->target = airborne;
    GameObject* passives = ui::Group(scene, "PassiveRewards", airborne);
    auto* passiveOffers = passives->AddComponent<game::MatchPassiveRewards>();
    for (int i = 0; i < game::MatchPassiveRewards::PassiveCount; ++i) {
        game::MatchPassiveRewards::RewardView view;
        view.passiveIndex = i;
        engine::Button* b =
            Offer(scene, "PassiveReward" + std::to_string(i), passives, {1, 0}, GridCell(5 + i), "", &mark);
        view.button = b;
        view.reward = mark;
        view.nameText = ui::FillText(scene, "Name", b->gameObject(), "", ui::Outlined(22));
        engine::Image* cd = ui::Panel(scene, "Countdown", b->gameObject(), {1.0f, 0.0f}, {40, 40}, palette::Good, {-6, 6});
        cd->cornerRadius = 20.0f;
        cd->fillAmount = 0.0f;
        view.cd = cd->gameObject();
        view.cdFill = cd;
        view.cdText = ui::FillText(scene, "Seconds", cd->gameObject(), "", ui::Outlined(20));
        cd->gameObject()->SetActive(false);
        b->gameObject()->SetActive(false);
        passiveOffers->rewards.push_back(view);
    }
    tools->passiveRewards = passiveOffers;

    GameObject* skills = ui::Group(scene, "SkillRewards", airborne);
    auto* skillOffers = skills->AddComponent<game::MatchSkillRewards>();
    for (int i = 0; i < 5; ++i) {
        game::MatchSkillRewards::RewardView view;
        view.skillIndex = i;
        engine::Button* b = Offer(scene, "SkillReward" + std::to_string(i), skills, {1, 0}, GridCell(i), "", nullptr);
        view.button = b;
        view.nameText = ui::FillText(scene, "Name", b->gameObject(), "", ui::Outlined(22));
        b->gameObject()->SetActive(false);
        skillOffers->rewards.push_back(view);
    }
    tools->skillRewards = skillOffers;

    GameObject* repairs = ui::Group(scene, "RepairRewards", root);
    auto* missions = repairs->AddComponent<game::MissionRewards>();
    missions->buttonSpacing = OfferStep;
    missions->captions = {"修复机身", "扑灭火焰", "清除结冰"};
    missions->repairButtonTemplate = [parentRect = engine::Ref<GameObject>(repairs)](engine::Scene& s) -> GameObject* {
        GameObject* holder = parentRect.Get();
        if (!holder) return nullptr;
        engine::Button* b = Offer(s, "RepairButton", holder, {0, 0}, {30 + (OfferSize.x + 10) * 2, LeftTop}, "立即修复", nullptr);
        return b->gameObject();
    };
    root->SetActive(false);
    game.myRewards = tools;

    // ---- in the menu ----
    GameObject* menu = scene.FindIncludingInactive(names::MainMenu);
    if (!menu) return;
    engine::Transform* placed = menu->transform()->FindDeep("MenuRewards");
    GameObject* menuOffers = placed ? placed->gameObject() : ui::Group(scene, "MenuRewards", menu);
    auto* offers = menuOffers->AddComponent<game::MainMenuRewards>();
    // The menu has room: its offers are wider, the glasses' picture left of the caption.
    constexpr Vec2 MenuOffer{260, 60};
    offers->coinBtn =
        Offer(scene, "CoinRewardButton", menuOffers, {1, 1}, {-260, -250}, "+500 金币", nullptr, MenuOffer);
    engine::Button* skin = Offer(scene, "SkinRewardButton", menuOffers, {1, 1}, {-260, -250 + MenuOffer.y + 12},
                                 "免费眼镜", nullptr, MenuOffer);
    offers->skinBtn = skin;
    offers->skinIcon = ui::Panel(scene, "Icon", skin->gameObject(), {0.0f, 0.5f}, {40, 40}, palette::Card, {8, 0});
    skin->gameObject()->SetActive(false);
}

} // namespace content
