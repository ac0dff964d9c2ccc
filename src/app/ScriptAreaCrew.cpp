#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "game/bots/Bot.h"
#include "game/flow/GameManager.h"

namespace app::script_areas {

namespace {
// The crew mates in the order they were created: name, what each does, its tool and body.
void dumpCrew(const engine::Scene&, nlohmann::json& s) {
    const game::GameManager* gm = game::GameManager::Instance;
    if (!gm) return;
    nlohmann::json crew = nlohmann::json::array();
    for (const auto& ref : gm->offlineBots) {
        const game::Bot* bot = ref.Get();
        if (!bot) continue;
        const engine::Vec3 p = bot->transform()->position();
        crew.push_back({{"name", bot->DisplayName()},
                        {"task", bot->Activity()},
                        {"tool", bot->ToolName()},
                        {"position", {p.x, p.y, p.z}},
                        {"boarded", bot->IsBoarded},
                        {"knockedDown", bot->isRagdolled}});
    }
    s["crew"] = std::move(crew);
}

// The crew mates stop working and stand where they are, so a script sees the flight without them.
bool crewIdle(ScriptCall&) {
    if (const game::GameManager* gm = game::GameManager::Instance)
        for (const auto& ref : gm->offlineBots)
            if (game::Bot* bot = ref.Get()) {
                bot->ReleaseStation();
                bot->SetEnabled(false);
            }
    return true;
}
} // namespace

ScriptArea Crew() {
    return {"crew", {{"crew-idle", {}, "stop the crew mates working: they stand where they are", crewIdle}}, {dumpCrew}};
}

} // namespace app::script_areas
