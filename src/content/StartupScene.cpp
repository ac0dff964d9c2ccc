#include "content/StartupScene.h"
#include "content/Scenes.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/host/Constant.h"
#include "game/host/Health.h"

namespace content {

namespace {

engine::GameObject* UiNode(engine::Scene& scene, const char* name, engine::GameObject* parent) {
    engine::GameObject* g = scene.CreateObject(name, parent->transform());
    g->AddComponent<engine::RectTransform>();
    return g;
}

engine::Label* AddText(engine::Scene& scene, const char* name, engine::GameObject* parent, const char* text, float size,
                       engine::Vec4 color, engine::Vec2 anchor, engine::Vec2 box, engine::Vec2 offset, bool bold = false) {
    engine::GameObject* g = UiNode(scene, name, parent);
    g->GetComponent<engine::RectTransform>()->Place(anchor, box, offset);
    auto* label = g->AddComponent<engine::Label>(text, size, color);
    label->bold = bold;
    return label;
}

} // namespace

void BuildStartupScene(engine::Scene& scene) {
    engine::GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0.04f, 0.06f, 0.12f, 1.0f};

    scene.CreateObject("HostBridge")->AddComponent<game::Constant>();

    engine::GameObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::RectTransform>()->Stretch();

    // The compliance notice: a calm full-screen card with the game's title and the registration.
    engine::GameObject* panel = UiNode(scene, "HealthPanel", canvasObject);
    panel->GetComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>(engine::Vec4(0.05f, 0.08f, 0.15f, 1.0f), engine::Image::Shape::Rect);
    const engine::Vec4 text{0.94f, 0.96f, 1.0f, 1.0f};
    const engine::Vec4 sub{0.68f, 0.76f, 0.88f, 1.0f};
    AddText(scene, "Title", panel, "天空机组", 120, text, {0.5f, 0.0f}, {1200, 160}, {0, 180}, true);
    AddText(scene, "Notice", panel,
            "健康游戏忠告\n抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
            "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。",
            38, sub, {0.5f, 0.5f}, {1500, 260}, {0, 20});
    AddText(scene, "Agency", panel, "著作权人：", 32, sub, {0.5f, 1.0f}, {1400, 50}, {0, -170});
    AddText(scene, "Software", panel, "登记号：", 32, sub, {0.5f, 1.0f}, {1400, 50}, {0, -110});

    auto* health = scene.CreateObject("Health")->AddComponent<game::Health>();
    health->health = panel;
    health->NextScene = "Game";
    health->nextSceneIndex = GameSceneIndex;
}

} // namespace content
