/*
 * Builds the flight HUD as a tree of objects under the canvas and stores the pieces that change
 * during play in fields of the game controller. Group nesting decides what is hidden together:
 * gauge, texts, buttons and key hints hang under one HUD group, the crosshair and touch controls
 * beside it under the game group, and the banner directly on the canvas. The banner's motion is
 * authored here as an animator graph driven by one bool, so other code need only set that bool.
 * The main menu has to exist beforehand if the waiting line is to be placed in it.
 */
#include "content/HudBuilder.h"
#include "content/SceneNames.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/flow/GameManager.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

// Banner slide: hidden above the top edge when idle, shown below the gauge and distance read-out,
// between the money panel on the left and the offers on the right, above the objectives.
constexpr float BannerHidden = -180.0f;
// Y grows downwards from the top edge: the distance text starts at 80 and is 48 high, so it ends
// at 128 and the banner follows 12 units lower. At -180 the 110-high banner ends 70 units above
// the screen.
constexpr float BannerShown = 140.0f;
constexpr engine::Vec2 BannerSize{720, 110};

// Moves only y, linearly, and does nothing without a RectTransform. The clamp stops overshoot:
// sliding in, t = 0.5 gives -180 + 320 * 0.5 = -20, and any t above 1 stays at 140.
void SlideBanner(engine::Animator& a, float from, float to, float t) {
    if (auto* rt = a.gameObject()->GetComponent<engine::RectTransform>())
        rt->anchoredPosition.y = from + (to - from) * engine::Mathf::Clamp01(t);
}

// The notification and end-photo animator: bool "Notif" slides the banner in and out; "Idle"
// and "Polaroid" on the base layer; "Transition" on layer 2 (a flash of the event overlay).
void AuthorScoreAnimation(engine::Animator& a) {
    a.AddParameter("Notif", engine::Animator::ParamType::Bool);
    const int base = a.AddLayer("Base");
    // Its index is not kept, but the layer must be added here: it takes index 1, so that
    // "Transition" becomes layer 2.
    a.AddLayer("Overlay", 0.0f);
    const int transition = a.AddLayer("Transition");
    a.AddState(base, {"Idle", 1.0f, true, [](engine::Animator& an, float, float) { SlideBanner(an, BannerHidden, BannerHidden, 1); }},
               true);
    a.AddState(base, {"NotifIn", 0.25f, false, [](engine::Animator& an, float t, float) { SlideBanner(an, BannerHidden, BannerShown, t); }});
    a.AddState(base, {"NotifOut", 0.25f, false, [](engine::Animator& an, float t, float) { SlideBanner(an, BannerShown, BannerHidden, t); }});
    // No transition leads into or out of this state, so it has to be entered and left by a direct
    // request. It holds the banner hidden whatever "Notif" says.
    a.AddState(base, {"Polaroid", 1.0f, false, [](engine::Animator& an, float, float) { SlideBanner(an, BannerHidden, BannerHidden, 1); }});
    using C = engine::Animator::Condition;
    // Listing "NotifOut" as well lets a new notification interrupt the slide out; the slide in
    // then begins again from the hidden position.
    for (const char* from : {"Idle", "NotifOut"})
        a.AddTransition(base, {from, "NotifIn", {C{"Notif", C::Op::IsTrue, 0.0f}}, false});
    // There is no separate shown state: "NotifIn" does not loop, and its finished pose keeps the
    // banner in place until "Notif" is cleared.
    a.AddTransition(base, {"NotifIn", "NotifOut", {C{"Notif", C::Op::IsFalse, 0.0f}}, false});
    // With no condition, the end of the 0.25 s slide is what leads back to "Idle".
    a.AddTransition(base, {"NotifOut", "Idle", {}, true});
    a.AddState(transition, {"Empty", 1.0f, true, nullptr}, true);
    a.AddState(transition, {"Transition", 0.6f, false, nullptr});
    a.AddTransition(transition, {"Transition", "Empty", {}, true});
}

void BuildTouchControls(engine::Scene& scene, engine::GameObject* screenUi, game::GameManager& game) {
    engine::GameObject* touch = ui::Group(scene, names::TouchControls, screenUi);
    game.touchControlsRoot = touch;
    // Anchored to the bottom left corner, so the offset points inwards with positive x and
    // negative y.
    engine::Image* stick = ui::Panel(scene, names::MoveStick, touch, {0.0f, 1.0f}, {300, 300}, Vec4(1, 1, 1, 0.12f), {70, -70});
    stick->shape = engine::Image::Shape::Circle;
    ui::Panel(scene, "Knob", stick->gameObject(), {0.5f, 0.5f}, {120, 120}, Vec4(1, 1, 1, 0.35f))->shape =
        engine::Image::Shape::Circle;
    ui::Box(scene, names::LookPad, touch, {1.0f, 0.5f}, {760, 560}, {-40, 0});
    ui::Button(scene, names::JumpButton, touch, {1.0f, 1.0f}, {170, 170}, "跳", {Vec4(1, 1, 1, 0.22f), 52}, {-70, -80})
        ->GetComponent<engine::Image>()
        ->shape = engine::Image::Shape::Circle;
    // Stands clear of the jump button: that one covers 70 to 240 units from the right edge, this
    // one 270 to 470.
    ui::Button(scene, names::UseButton, touch, {1.0f, 1.0f}, {200, 200}, "互动",
               {palette::Sky * Vec4(1, 1, 1, 0.55f), 44}, {-270, -200})
        ->GetComponent<engine::Image>()
        ->shape = engine::Image::Shape::Circle;
}

} // namespace

void BuildHud(engine::Scene& scene, engine::GameObject* canvas, game::GameManager& game) {
    engine::GameObject* gameUi = ui::Group(scene, names::GameUi, canvas);

    // ---- in-flight HUD ----
    engine::GameObject* hud = ui::Group(scene, names::NormalUi, gameUi);
    game.NormalUI = hud;

    engine::Image* gaugeBack = ui::Panel(scene, names::StabilityBar, hud, {0.5f, 0.0f}, {620, 34}, palette::Panel, {0, 36});
    // Half the height of 34, which makes the ends round; the fill does the same with 13 for 26 and
    // keeps a 4-unit rim all round.
    gaugeBack->cornerRadius = 17.0f;
    auto* gauge = gaugeBack->gameObject()->AddComponent<engine::Slider>();
    // The slider serves as a read-only gauge, so the player cannot drag it.
    gauge->interactable = false;
    gauge->SetValueWithoutNotify(1.0f);
    engine::Image* fill = ui::Panel(scene, "Fill", gaugeBack->gameObject(), {0.0f, 0.5f}, {612, 26}, palette::Good, {4, 0});
    fill->fill = engine::Image::Fill::Horizontal;
    fill->cornerRadius = 13.0f;
    gauge->fillImage = fill;
    // The value was set before the slider had a fill image, so the full gauge has to be applied to
    // the image now.
    gauge->UpdateVisuals();
    ui::Text(scene, "StabilityCaption", gaugeBack->gameObject(), {0.5f, 0.5f}, {600, 30}, "飞机稳定度",
             ui::Outlined(24));
    game.planeStability = gauge;

    game.distanceTravelled = ui::Text(scene, names::DistanceText, hud, {0.5f, 0.0f}, {620, 48}, "",
                                      ui::Outlined(34, palette::Accent), {0, 80});
    // The waiting line belongs to the menu: it reads "准备离线飞行" until a flight is prepared.
    engine::GameObject* mainMenu = scene.FindIncludingInactive(names::MainMenu);
    // Without a main menu the text falls back to the HUD, so the controller still gets a label to
    // write to.
    game.waitingText = ui::Text(scene, names::WaitingText, mainMenu ? mainMenu : hud, {0.5f, 1.0f}, {800, 44}, "",
                                ui::Outlined(28, palette::TextDim), {0, -100});
    engine::Label* prompt =
        ui::Text(scene, names::InteractionText, hud, {0.5f, 0.5f}, {900, 60}, "", ui::Outlined(36), {0, 90});
    game.interactionText = prompt;

    engine::Button* skillButton = ui::Button(scene, names::SkillButton, hud, {1.0f, 1.0f}, {150, 150}, "",
                                             {palette::PanelLight, 36}, {-420, -70});
    skillButton->GetComponent<engine::Image>()->shape = engine::Image::Shape::Circle;
    // The controller gets the whole button object; the icon and the cooldown text are its children
    // and are hidden along with it.
    game.skill = skillButton->gameObject();
    game.skillImage = ui::Panel(scene, names::SkillImage, skillButton->gameObject(), {0.5f, 0.5f}, {96, 96}, palette::Text);
    game.skillCooldown = ui::Text(scene, names::SkillCooldown, skillButton->gameObject(), {0.5f, 0.5f}, {150, 150}, "",
                                  ui::Outlined(44, palette::Accent));

    // The right-hand column stands between the offers in the top right corner and the jump button,
    // also on a phone's short screen (the search button, the lowest, is placed with the HUD).
    game.dropButton =
        ui::Button(scene, names::DropButton, hud, {1.0f, 0.5f}, {200, 90}, "丢下", {palette::Danger, 38}, {-60, 80})
            ->gameObject();
    // The three buttons are 90 high and placed 100 apart (80, -20, -120), which leaves 10 units
    // between neighbours.
    game.steerButton =
        ui::Button(scene, names::SteerButton, hud, {1.0f, 0.5f}, {200, 90}, "驾驶", {palette::Sky, 38}, {-60, -20})
            ->gameObject();
    game.exitButton = ui::Button(scene, names::GunExitButton, hud, {1.0f, 0.5f}, {200, 90}, "离开机枪",
                                 {palette::Accent, 34}, {-60, -120})
                          ->gameObject();

    engine::GameObject* pc = ui::Group(scene, names::PcControlsUi, hud);
    game.PCControlsUI = pc;
    ui::Text(scene, "PCHints", pc, {0.0f, 1.0f}, {640, 120}, "WASD 移动  鼠标 转动视角  空格 跳跃\nE 或左键 互动  G 丢下  Esc 菜单",
             ui::Outlined(26, palette::TextDim, engine::Label::Align::BottomLeft), {40, -40});
    // This hint and the gun hint are children of the key-hint group, so each shows only while the
    // group is active too. Their offsets differ by 50 for a height of 40, so both fit at once.
    game.steerPC = ui::Text(scene, names::SteerPc, pc, {0.5f, 1.0f}, {600, 40}, "A / D 转向  E 离开驾驶座",
                            ui::Outlined(28), {0, -200})
                       ->gameObject();
    game.exitButtonPC =
        ui::Text(scene, names::GunExitPc, pc, {0.5f, 1.0f}, {600, 40}, "F 离开机枪", ui::Outlined(28), {0, -250})
            ->gameObject();

    engine::Button* menu =
        ui::Button(scene, names::MenuButton, hud, {0.0f, 0.0f}, {96, 96}, "菜单", {palette::Panel, 30}, {30, 30});
    (void)menu;

    // ---- crosshair ----
    engine::Image* crosshair = ui::Panel(scene, names::Crosshair, gameUi, {0.5f, 0.5f}, {18, 18}, palette::Text);
    crosshair->shape = engine::Image::Shape::Circle;
    // It sits in the middle of the screen and must not catch pointer hits meant for what lies
    // under it.
    crosshair->raycastTarget = false;
    game.interactSprite = crosshair;

    // ---- touch controls ----
    engine::GameObject* screenUi = ui::Group(scene, names::ScreenUi, gameUi);
    BuildTouchControls(scene, screenUi, game);

    // ---- notification banner (every screen state) ----
    engine::Image* banner =
        ui::Panel(scene, names::ScoreAnimation, canvas, {0.5f, 0.0f}, BannerSize, palette::Panel, {0, BannerHidden});
    banner->cornerRadius = 24.0f;
    // Banner and stripe let the pointer through, so a notification does not block controls beneath
    // it.
    banner->raycastTarget = false;
    ui::Panel(scene, "Stripe", banner->gameObject(), {0.0f, 0.5f}, {10, 72}, palette::Accent, {22, 0})->raycastTarget = false;
    // The text is 640 wide, leaving 40 units on each side; the stripe ends at 22 + 10 = 32 and
    // stays clear of it.
    engine::Label* notif =
        ui::Text(scene, names::NotifText, banner->gameObject(), {0.5f, 0.5f}, {BannerSize.x - 80, BannerSize.y - 12}, "",
                 ui::Outlined(34));
    notif->bold = true;
    game.notifText = notif;
    auto* animator = banner->gameObject()->AddComponent<engine::Animator>();
    // Unscaled time keeps the banner sliding while the game's time scale is zero.
    animator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
    AuthorScoreAnimation(*animator);
    game.ScoreAnimation = animator;
}

} // namespace content
