/*
 * Assembles the whole game scene in one call, BuildGameScene, by running the builders in
 * dependency order. The cabin comes first because later parts hang from it or look up its markers;
 * then the GameManager is created so that the camera, plane, HUD and panels can store their
 * objects in it. The canvas and its screens follow, with labels translated after they exist.
 * Helper roles and the navigation mesh come last, since they need the finished scene. The local
 * helpers build the light, the camera, the canvas and the simpler panels.
 */
#include "content/GameScene.h"
#include "content/AudioBuilder.h"
#include "content/BotTemplate.h"
#include "content/CabinBuilder.h"
#include "content/CabinLayout.h"
#include "content/FlightHudBuilder.h"
#include "content/FlightSlotsBuilder.h"
#include "content/HelicopterBuilder.h"
#include "content/HudBuilder.h"
#include "content/InteractionPointsBuilder.h"
#include "content/ItemModels.h"
#include "content/Layers.h"
#include "content/MenuBuilder.h"
#include "content/OutsideBuilder.h"
#include "content/PassengerBuilder.h"
#include "content/PlaneBuilder.h"
#include "content/PlayerTemplate.h"
#include "content/SceneKit.h"
#include "content/SceneNames.h"
#include "engine/Transform.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/OffscreenIndicator.h"
#include "content/OptionsBuilder.h"
#include "content/RewardsBuilder.h"
#include "content/TutorialBuilder.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/ExitKey.h"
#include "game/flow/ExitScreenPause.h"
#include "game/flight/ObjectiveQueue.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameUiStateReporter.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;

namespace L = CabinLayout;

// Daylight over the cabin and the apron.
void BuildLight(engine::Scene& scene, engine::GameObject* cabin) {
    // As a child of the cabin the sun keeps its angle to it if the cabin turns. Without a cabin it
    // has no parent.
    engine::GameObject* sun = scene.CreateObject("Sun", cabin ? cabin->transform() : nullptr);
    sun->transform()->SetEulerAngles(Vec3(50.0f, -30.0f, 0.0f));
    sun->AddComponent<engine::Light>(engine::Light::Type::Directional, Vec3(1.0f, 0.96f, 0.9f), 1.1f);
}

// The pose belongs to the holder, and the camera stays at the holder's origin. Moving the view
// therefore means moving game.camHolder, not the camera object.
void BuildCamera(engine::Scene& scene, game::GameManager& game) {
    // Behind the menu the camera looks down the aisle from inside the rear door.
    engine::GameObject* holder = kit::Node(scene, names::CamHolder, nullptr, L::MenuCameraPosition, L::MenuCameraEuler);
    engine::GameObject* camObject = scene.CreateObject(names::MainCamera, holder->transform());
    camObject->SetTag(names::MainCameraTag);
    auto* cam = camObject->AddComponent<engine::Camera>();
    camObject->AddComponent<engine::CameraShake>();
    // Arrows at the screen edge towards marked places out of view (the jump zone once it opens).
    camObject->AddComponent<engine::OffscreenIndicator>()->viewCamera = cam;
    cam->fieldOfView = 65.0f;
    // A very short near distance keeps walls and seats close to the camera from being cut open.
    cam->nearClipPlane = 0.05f;
    game.camHolder = holder;
    // Two bare nodes that only mark poses for the GameManager; neither carries a camera.
    game.camPosStart = kit::Node(scene, names::CamPosStart, nullptr, L::CamPosStart);
    game.cameraPosPolaroid = kit::Node(scene, names::CameraPosPolaroid, nullptr, L::PolaroidPosition, L::PolaroidEuler);
}

// Sizes and offsets in the UI builders are in units of a 1920 by 1080 screen, with width and
// height weighted equally. On a 3840 by 2160 screen everything is therefore drawn at twice the
// size.
engine::GameObject* BuildCanvas(engine::Scene& scene) {
    engine::GameObject* canvas = scene.CreateObject(names::Canvas);
    auto* c = canvas->AddComponent<engine::Canvas>();
    c->referenceResolution = Vec2(1920.0f, 1080.0f);
    c->matchWidthOrHeight = 0.5f;
    canvas->AddComponent<engine::RectTransform>()->Stretch();
    return canvas;
}

// Objects the screen-state table switches that no other builder makes.
void BuildNamedGroups(engine::Scene& scene, engine::GameObject* canvas, game::GameManager& game) {
    for (const char* name : {names::ScreenUiUpper, names::Nickname, names::Version, names::VersionPrompt, names::Socials,
                             names::Socials1})
        ui::Group(scene, name, canvas);
    // A fallback for when the main menu made no bottom bar. The search includes inactive objects,
    // as a hidden bar would otherwise be built a second time. The start button is stored in the
    // GameManager only on this path.
    if (!scene.FindIncludingInactive(names::BottomMenu)) {
        engine::GameObject* bottom = ui::Group(scene, names::BottomMenu, canvas);
        engine::Button* start = ui::Button(scene, names::StartButton, bottom, {0.5f, 1.0f}, {420, 120}, "开始飞行",
                                           {palette::Accent, 48}, {0, -70});
        game.startButton = start->gameObject();
    }
    engine::GameObject* legacy = ui::Group(scene, names::StartGameUi, canvas);
    game.StartGameUI = legacy;
    // Starts empty; the text and the marker beside it are handed to the GameManager to update.
    game.pingText = ui::Text(scene, names::PingText, canvas, {1.0f, 0.0f}, {200, 40}, "",
                             ui::Outlined(24, palette::TextDim, engine::Label::Align::Right), {-20, 20});
    game.pingImage = ui::Panel(scene, names::PingImage, canvas, {1.0f, 0.0f}, {24, 24}, palette::Good, {-230, 28});
}

// A dimmed full-screen layer with a card asking whether to leave the flight. The buttons get no
// click handlers here, so their names are what other code has to find them by.
void BuildExitPanel(engine::Scene& scene, engine::GameObject* canvas, game::GameManager& game) {
    engine::GameObject* panel = ui::Group(scene, names::ExitPanel, canvas);
    panel->AddComponent<engine::Image>(palette::Shade, engine::Image::Shape::Rect);
    engine::Image* card = ui::Panel(scene, "ExitCard", panel, {0.5f, 0.5f}, {760, 420}, palette::Panel);
    card->cornerRadius = 28.0f;
    engine::GameObject* c = card->gameObject();
    ui::Text(scene, "ExitTitle", c, {0.5f, 0.0f}, {680, 70}, "要离开这次飞行吗？", ui::Outlined(48), {0, 60})->bold =
        true;
    ui::Text(scene, "ExitHint", c, {0.5f, 0.0f}, {680, 60}, "返回主菜单后，本次飞行的收入将不会保留。",
             ui::Outlined(28, palette::TextDim), {0, 140});
    // Both buttons are 300 wide and centred at -170 and +170, so they cover -320 to -20 and 20 to
    // 320 with a gap of 40 between them.
    ui::Button(scene, names::ExitConfirm, c, {0.5f, 1.0f}, {300, 100}, "返回主菜单", {palette::Danger, 38},
               {-170, -60});
    ui::Button(scene, names::ExitResume, c, {0.5f, 1.0f}, {300, 100}, "继续飞行", {palette::Good, 38}, {170, -60});
    ui::Button(scene, names::ExitCancel, c, {1.0f, 0.0f}, {72, 72}, "×", {palette::PanelLight, 40}, {-20, 20});
    // Sitting on the panel itself, this component is enabled and disabled together with it. It
    // gets its GameManager before the panel is hidden.
    panel->AddComponent<game::ExitScreenPause>()->game = &game;
    panel->SetActive(false);
    game.ExitPanel = panel;
}

// The rematch card is a child of the end screen and starts hidden, while the result text hangs
// directly on the end screen. The text can therefore be shown before the buttons are.
void BuildEndScreen(engine::Scene& scene, engine::GameObject* canvas, game::GameManager& game) {
    engine::GameObject* end = ui::Group(scene, names::GameEndScreen, canvas);
    engine::GameObject* rematch = ui::Group(scene, names::RematchUi, end);
    engine::Image* card = ui::Panel(scene, "RematchCard", rematch, {0.5f, 1.0f}, {1100, 200}, palette::Panel, {0, -40});
    card->cornerRadius = 28.0f;
    engine::GameObject* c = card->gameObject();
    // Three buttons of 320 at steps of 360 leave gaps of 40. Together they span 1040 of the card's
    // 1100, with 30 left at each end.
    ui::Button(scene, names::RematchButton, c, {0.5f, 0.5f}, {320, 110}, "再飞一次", {palette::Accent, 40}, {-360, 0});
    ui::Button(scene, names::RewardButton, c, {0.5f, 0.5f}, {320, 110}, "看视频复活", {palette::Sky, 40}, {0, 0});
    ui::Button(scene, names::RematchExitButton, c, {0.5f, 0.5f}, {320, 110}, "回到主菜单", {palette::PanelLight, 40},
               {360, 0});
    game.polaroidText =
        ui::Text(scene, names::PolaroidText, end, {0.5f, 0.0f}, {1100, 200}, "", ui::Outlined(40), {0, 120});
    rematch->SetActive(false);
    game.RematchUI = rematch;
}

} // namespace

void BuildGameScene(engine::Scene& scene) {
    // Goes ahead of the flight slots, which ask GameAudio for its effects group while they are
    // being built.
    BuildAudio(scene);
    // The result may be null; the code below tests it before taking its transform.
    engine::GameObject* cabin = BuildCabin(scene);
    BuildLight(scene, cabin);
    BuildFlightSlots(scene, cabin);
    BuildInteractionPoints(scene);
    BuildPassengers(scene);
    ItemModels::BuildLibrary(scene);

    engine::GameObject* controller = scene.CreateObject(names::GameController);
    // Must exist before the camera, plane, HUD and panels are built, because those builders write
    // their objects into it through a reference.
    auto* game = controller->AddComponent<game::GameManager>();
    controller->AddComponent<game::GameUiStateReporter>();
    controller->AddComponent<game::ExitKey>();

    BuildCamera(scene, *game);
    BuildPlane(scene, cabin, *game);
    // The cabin's markers, or new points at the layout poses when the cabin lacks them.
    engine::Transform* cabinRoot = cabin ? cabin->transform() : nullptr;
    // The null parent means that a point created here stands on its own instead of below the
    // cabin.
    game->startingSpawn = kit::FindOrNode(scene, cabinRoot, names::StartingSpawn, nullptr, L::StartingSpawn);
    game->respawnPoint = kit::FindOrNode(scene, cabinRoot, names::RespawnPoint, nullptr, L::RespawnPoint);
    game->groundLayer = Layers::GroundMask;
    game->playerTemplate = PlayerTemplate();
    game->botTemplate = BotTemplate();
    BuildOutside(scene, *game);

    engine::GameObject* canvas = BuildCanvas(scene);
    BuildMainMenu(scene, canvas);
    // The HUD precedes the helicopters because their speech bubble is attached to the NormalUi
    // group and is silently left out when that is not found. The flight HUD further down also
    // needs it.
    BuildHud(scene, canvas, *game);
    WireHudEditor(scene);
    BuildHelicopters(scene, cabin, *game);
    // Runs after the main menu so that the check for an existing bottom menu can see what the menu
    // made.
    BuildNamedGroups(scene, canvas, *game);
    BuildEndScreen(scene, canvas, *game);
    BuildFlightHud(scene);
    // Follows BuildEndScreen, which makes the rematch screen this card belongs to.
    BuildSettlementCard(scene);
    BuildExitPanel(scene, canvas, *game);
    BuildTutorial(scene, canvas);
    BuildRewards(scene, canvas, *game);
    // Has to come after the UI builders: a label added later would not be there to translate.
    ui::TranslateLabels(scene);

    // Where the crew mates fetch tools and the points they wander between.
    if (auto* objectives = scene.FindObjectOfType<game::ObjectiveQueue>(true)) {
        // Only done when an ObjectiveQueue exists, inactive ones included. Without one, neither
        // the tool spot nor the patrol points are looked up or created.
        objectives->hammerExtinguisherSpot = kit::FindOrNode(scene, cabinRoot, "ToolSpot", nullptr, L::ToolSpot);
        // Patrol points are numbered from 0 and added in layout order.
        for (size_t i = 0; i < L::PatrolPoints.size(); ++i)
            objectives->randomPatrol.emplace_back(
                kit::FindOrNode(scene, cabinRoot, "PatrolPoint_" + std::to_string(i), nullptr, L::PatrolPoints[i]));
    }

    // Every static collider is in place: the crew mates' navigation mesh is baked from them.
    scene.System<engine::NavMeshWorld>().Bake();
}

} // namespace content
