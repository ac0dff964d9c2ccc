#include "app/StateDump.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace app {

namespace {
// The screen groups the game controller switches, in the order it lists them.
constexpr const char* kGroups[] = {"MainMenu", "Bottom_Menu", "GameUI-------------------------", "SCREENUI",
                                   "ScreenUI", "GameEndScreen", "Crosshair"};

nlohmann::json activeGroups(const engine::Scene& scene) {
    nlohmann::json list = nlohmann::json::array();
    std::vector<engine::GameObject*> found;
    for (const char* name : kGroups) {
        found.clear();
        scene.FindAll(name, found, true);
        for (engine::GameObject* g : found)
            if (g->activeInHierarchy()) {
                list.push_back(name);
                break;
            }
    }
    return list;
}
} // namespace

nlohmann::json StateDump::Capture(const engine::Scene* scene) {
    nlohmann::json s = nlohmann::json::object();
    s["timeScale"] = engine::Time::TimeScale();
    s["gameTime"] = engine::Time::GameTime();
    if (!scene) return s;
    s["scene"] = scene->Name();
    s["activeGroups"] = activeGroups(*scene);
    return s;
}

bool StateDump::TeleportPlayer(engine::Scene&, engine::Vec3, float) { return false; }

} // namespace app
