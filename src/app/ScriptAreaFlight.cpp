/*
 * Gives scripts three commands that damage the aircraft during a flight, and two dumps that report
 * the flight's ledger and timeline. Each command gets the scenario manager through timelineSlot,
 * which checks the slot number and reports a failure itself, so the command only has to stop on
 * null. The dumps read the singletons and leave their key out of the JSON when the singleton is
 * missing. Flight() binds command names and argument kinds to these functions.
 */
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using nlohmann::json;
using game::ScenarioManager;

// Damage on demand goes through the flight timeline; N must name one of its slots.
ScenarioManager* timelineSlot(ScriptCall& c, int slots) {
    ScenarioManager* t = ScenarioManager::Instance;
    if (!t) {
        c.Fail("there is no flight timeline");
        return nullptr;
    }
    // Callers use N as an index afterwards, so both ends are checked here: with 4 slots, 0 to 3
    // pass, while -1 and 4 fail with a message. With no slots every N fails.
    if (const int n = c.Int("N"); n < 0 || n >= slots) {
        c.Fail(c.Command().name + ": slot " + std::to_string(n) + " is not between 0 and " + std::to_string(slots - 1));
        return nullptr;
    }
    return t;
}

bool breakHull(ScriptCall& c) {
    ScenarioManager* t = timelineSlot(c, ScenarioManager::HullCount);
    if (!t) return false;
    t->BreakHull(c.Int("N"));
    return true;
}

bool lightFire(ScriptCall& c) {
    ScenarioManager* t = ScenarioManager::Instance;
    // The slot count comes from the list itself, so the manager is needed before timelineSlot has
    // checked it. A null one gives a count of 0 here, and timelineSlot reports the missing
    // timeline before it looks at the count.
    t = timelineSlot(c, t ? static_cast<int>(t->Fires.size()) : 0);
    if (!t) return false;
    t->TriggerFire(c.Int("N"));
    return true;
}

bool iceWing(ScriptCall& c) {
    ScenarioManager* t = ScenarioManager::Instance;
    t = timelineSlot(c, t ? static_cast<int>(t->IceBools.size()) : 0);
    if (!t) return false;
    const auto n = static_cast<size_t>(c.Int("N"));
    // Icing a slot that is iced already counts as success and changes nothing.
    if (t->IceBools[n]) return true;
    // The timeline ices random slots only; this one is iced the way it ices a slot.
    if (!t->HasIce()) ++t->IceTaskVersion;
    // HasIce is asked before this flag is set, so its answer does not yet include this slot.
    t->IceBools[n] = true;
    // The patch list may be shorter than the flag list or hold an empty reference; the slot then
    // counts as iced with no patch to draw.
    if (n < t->iceObj.size())
        if (auto* patch = t->iceObj[n].Get()) patch->SetEnabled(true);
    if (auto* alarm = t->lights.Get()) alarm->SetBool("Red", true);
    return true;
}

void dumpLedger(const engine::Scene&, json& s) {
    auto* e = game::FlightEconomy::Instance;
    if (!e) return;
    s["ledger"] = {{"Route", e->Route},     {"Earnings", e->Earnings}, {"Active", e->Active},
                   {"Settled", e->Settled}, {"Escaped", e->Escaped},   {"HeldItem", e->HeldItem != nullptr},
                   {"Ticket", e->Ticket()}, {"Profit", e->Profit()}};
}

void dumpTimeline(const engine::Scene&, json& s) {
    auto* t = ScenarioManager::Instance;
    if (!t) return;
    // Holds the numbers of the broken parts, not one flag for each: parts 1 and 3 broken give
    // [1,3], none broken gives [].
    json broken = json::array();
    for (int i = 0; i < ScenarioManager::HullCount; ++i)
        if (t->IsHullBroken(i)) broken.push_back(i);
    // Whether each hull part's panel and each wing-ice patch is drawn.
    json panels = json::array(), ice = json::array();
    // A missing renderer is written as false and not skipped, so each entry keeps its position
    // from Hulls(). The ice patches below follow the same rule.
    for (engine::MeshRenderer* r : t->Hulls()) panels.push_back(r && r->IsActiveAndEnabled());
    for (const auto& ref : t->iceObj) {
        engine::MeshRenderer* r = ref.Get();
        ice.push_back(r && r->IsActiveAndEnabled());
    }
    s["timeline"] = {{"FlightActive", t->FlightActive},
                     {"HullPanelsShown", panels},
                     {"IcePatchesShown", ice},
                     {"AlarmRed", t->lights && t->lights->GetBool("Red")},
                     {"FlightEnded", t->FlightEnded},
                     {"FlightTime", t->FlightTime},
                     {"DistanceMetres", t->DistanceMetres()},
                     {"Stability", t->Stability},
                     {"BrokenHulls", broken},
                     {"Fires", t->Fires},
                     {"IceBools", t->IceBools},
                     {"CurrentScenario", t->CurrentScenario}};
}
} // namespace

ScriptArea Flight() {
    return {"flight",
            {
                {"break-hull", {{"N", K::Int}}, "break hull part N (0-3) during a flight", breakHull},
                {"light-fire", {{"N", K::Int}}, "light fire slot N (0-5) during a flight", lightFire},
                {"ice-wing", {{"N", K::Int}}, "ice wing slot N (0-3) over during a flight", iceWing},
            },
            {dumpLedger, dumpTimeline}};
}

} // namespace app::script_areas
