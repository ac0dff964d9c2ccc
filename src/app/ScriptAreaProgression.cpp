/*
 * Adds the player's current money to the dumped state as "coins", or nothing when there is no
 * currency manager.
 */
#include "app/ScriptAreas.h"
#include "game/progression/CurrencyManager.h"

namespace app::script_areas {

namespace {
void dumpCoins(const engine::Scene&, nlohmann::json& s) {
    if (auto* cm = game::CurrencyManager::Instance) s["coins"] = cm->currentMoney;
}
} // namespace

ScriptArea Progression() { return {"progression", {}, {dumpCoins}}; }

} // namespace app::script_areas
