/*
 * Builds one JSON object from the clock, then lets each registered area's sections write into it;
 * with a null scene only the clock is reported.
 */
#include "app/StateDump.h"
#include "app/ScriptRegistry.h"
#include "engine/Time.h"

namespace app {

nlohmann::json StateDump::Capture(const engine::Scene* scene) {
    nlohmann::json s = nlohmann::json::object();
    s["timeScale"] = engine::Time::TimeScale();
    s["gameTime"] = engine::Time::GameTime();
    if (!scene) return s;
    for (const ScriptArea& area : ScriptRegistry::Default().Areas())
        for (ScriptArea::DumpSection section : area.dump) section(*scene, s);
    return s;
}

} // namespace app
