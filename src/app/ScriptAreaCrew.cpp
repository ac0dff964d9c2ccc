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

// Sends crew mate N (0 for the first) to a floor point, as a patrol would.
bool crewGo(ScriptCall& c) {
    const game::GameManager* gm = game::GameManager::Instance;
    const int n = c.Int("N");
    if (!gm || n < 0 || static_cast<size_t>(n) >= gm->offlineBots.size() || !gm->offlineBots[static_cast<size_t>(n)])
        return c.Fail("there is no crew mate " + std::to_string(n));
    game::Bot* bot = gm->offlineBots[static_cast<size_t>(n)].Get();
    const engine::Vec3 to(static_cast<float>(c.Number("X")), bot->transform()->position().y, static_cast<float>(c.Number("Z")));
    if (!bot->SetDestination(to, 2.0f)) return c.Fail("crew mate " + std::to_string(n) + " cannot walk there");
    // Long enough to get there before it thinks of something else.
    bot->thinkTimer = 10.0f;
    return true;
}
} // namespace

ScriptArea Crew() {
    using K = ScriptCommand::Kind;
    return {"crew",
            {{"crew-idle", {}, "stop the crew mates working: they stand where they are", crewIdle},
             {"crew-go", {{"N", K::Int}, {"X", K::Number}, {"Z", K::Number}},
              "send crew mate N (0-2) walking to the floor point X Z", crewGo}},
            {dumpCrew}};
}

} // namespace app::script_areas
