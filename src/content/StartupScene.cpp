/*
 * Assembles the first screen: a camera that only clears to a dark colour, a canvas with the notice
 * panel, and a Health object that receives the panel and the scene to go to next. Objects are made
 * parents first, since each UI helper attaches its node to an existing one. Translation is
 * requested at the end, when the labels exist.
 */
#include "content/StartupScene.h"
#include "content/Scenes.h"
#include "content/UiKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/host/ButtonMgr.h"
#include "game/host/Constant.h"
#include "game/host/Health.h"

namespace content {

void BuildStartupScene(engine::Scene& scene) {
    engine::GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0.04f, 0.06f, 0.12f, 1.0f};

    scene.CreateObject("HostBridge")->AddComponent<game::Constant>();

    engine::GameObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    // The canvas needs its own stretched rectangle, because the panel below it is sized by
    // stretching to its parent.
    canvasObject->AddComponent<engine::RectTransform>()->Stretch();

    // The compliance notice: a calm full-screen card with the game's title and the registration.
    engine::GameObject* panel = ui::Group(scene, "HealthPanel", canvasObject);
    panel->AddComponent<engine::Image>(palette::NoticeBack, engine::Image::Shape::Rect);
    ui::Text(scene, "Title", panel, {0.5f, 0.0f}, {1200, 160}, "天空机组",
             {120, palette::NoticeText, engine::Label::Align::Center, true}, {0, 180});
    ui::Text(scene, "Notice", panel, {0.5f, 0.5f}, {1500, 260},
             "健康游戏忠告\n抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
             "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。",
             {38, palette::NoticeSubText}, {0, 20});
    // Anchored to the bottom edge, so negative offsets lift the lines. At 170 and 110 they are 60
    // apart, leaving 10 units between rows 50 high.
    ui::Text(scene, "Agency", panel, {0.5f, 1.0f}, {1400, 50}, "著作权人：", {32, palette::NoticeSubText}, {0, -170});
    ui::Text(scene, "Software", panel, {0.5f, 1.0f}, {1400, 50}, "登记号：", {32, palette::NoticeSubText}, {0, -110});
    // The age badge for the age the host reports; hidden when there is no picture for it.
    {
        engine::GameObject* age = ui::Box(scene, "AgeIcon", panel, {1.0f, 0.0f}, {150, 150}, {-60, 60});
        ui::Paint(age, engine::Vec4(1.0f), 12.0f);
        age->AddComponent<engine::Button>();
        age->AddComponent<game::ButtonMgr>()->name = game::ButtonMgr::BTN::AGE;
    }

    auto* health = scene.CreateObject("Health")->AddComponent<game::Health>();
    health->health = panel;
    // Name and index must both agree with the game scene's entry in RegisterScenes, so change them
    // together.
    health->NextScene = "Game";
    health->nextSceneIndex = GameSceneIndex;
    ui::TranslateLabels(scene);
}

} // namespace content
