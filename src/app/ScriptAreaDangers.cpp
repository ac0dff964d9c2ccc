/*
 * Lets scripts start route scenarios and make single hazards during a flight, and reports
 * scenario, hazards and time of day in the state dump. Both commands first pass through
 * FlyingTimeline, which turns them away unless a flight is in the air. A scenario goes through the
 * ledger or straight to the ScenarioManager and is then read back to see whether it was taken. A
 * hazard is made by its own spawner in the scene, settles in its usual place, and is moved only
 * after that if the script gave an offset.
 */
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSettings.h"
#include "game/flight/EventManager.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ObjectiveQueue.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/BirdFlock.h"
#include "game/plane/BirdFlockManager.h"
#include "game/plane/Bolt.h"
#include "game/plane/Building.h"
#include "game/plane/BuildingSpawn.h"
#include "game/plane/Canyon.h"
#include "game/plane/CanyonSpawn.h"
#include "game/plane/IceSpaw.h"
#include "game/plane/Lightning.h"
#include "game/plane/Volcano.h"
#include "game/plane/VolcanoBall.h"
#include <array>
#include <string_view>

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using nlohmann::json;
using game::ScenarioManager;

// The position in this list is the scenario number that ScenarioManager uses, so the order must
// not change: "canyon" is 4 and "icing" is 5.
constexpr std::array<const char*, 6> ScenarioNames = {"volcano", "storm", "birds", "buildings", "canyon", "icing"};
constexpr std::array<const char*, 3> DayTimeNames = {"day", "dusk", "night"};

// Returns the scenario number, -1 for "none" and -2 for an unknown name. The two negative values
// must stay apart, as one ends a scenario and the other is an error.
int ScenarioIndex(std::string_view name) {
    for (size_t i = 0; i < ScenarioNames.size(); ++i)
        if (name == ScenarioNames[i]) return static_cast<int>(i);
    return name == "none" ? -1 : -2;
}

// Returns the ScenarioManager only between the start and the end of a flight. Otherwise it records
// the failure under the name of the running command, so callers just return false.
ScenarioManager* FlyingTimeline(ScriptCall& c) {
    ScenarioManager* t = ScenarioManager::Instance;
    if (!t || !t->FlightActive || t->FlightEnded) {
        c.Fail(c.Command().name + ": no flight is in the air (pull the lever first)");
        return nullptr;
    }
    return t;
}

// Starts a route scenario as the flight's event dispatch does (so its reward follows the same
// rule), icing as the stand-alone scheduler does, or ends the current one unpaid ("none").
bool scenario(ScriptCall& c) {
    const int index = ScenarioIndex(c.Text("NAME"));
    if (index == -2)
        return c.Fail("scenario: NAME must be volcano, storm, birds, buildings, canyon, icing or none, not " +
                      c.Text("NAME"));
    ScenarioManager* t = FlyingTimeline(c);
    if (!t) return false;
    // Only -1 can get here, as -2 was refused above. Ending comes before the check for a running
    // scenario, which would otherwise block it.
    if (index < 0) {
        t->SetScenario(-1, 0.0f);
        return true;
    }
    if (t->CurrentScenario >= 0)
        return c.Fail("scenario: " + std::string(ScenarioNames[static_cast<size_t>(t->CurrentScenario)]) +
                      " is still on (end it with scenario none)");
    game::FlightEconomy* ledger = game::FlightEconomy::Instance;
    // The ledger's event numbers run two ahead of the scenario numbers, since Fire and Ice come
    // first: volcano 0 becomes event 2 and canyon 4 becomes event 6. Icing, 5, would land on 7,
    // which is Helicopter, so it takes the branch below. So does any scenario when no active
    // ledger is there, with a random value from 15 to 25.
    if (index <= 4 && ledger && ledger->Active) ledger->Dispatch(static_cast<game::FlightEvent>(index + 2));
    else t->SetScenario(index, engine::Random::Range(15.0f, 25.0f));
    // Neither branch above reports a result, so the current scenario is compared with the one
    // asked for.
    if (t->CurrentScenario != index) return c.Fail("scenario: the flight did not take it");
    return true;
}

// Moves a freshly made hazard to DX, DZ from the respawn point (at its height), after it has
// taken its own place.
void Place(ScriptCall& c, engine::GameObject* hazard) {
    // Without DX the hazard stays where its spawner put it. DZ is optional beside DX and counts as
    // 0.
    if (!hazard || !c.Has("DX")) return;
    game::GameManager* gm = game::GameManager::Instance;
    engine::GameObject* respawn = gm ? gm->respawnPoint.Get() : nullptr;
    if (!respawn) return;
    engine::Vec3 at = respawn->transform()->position() + engine::Vec3(c.Number("DX"), 0.0f, c.Has("DZ") ? c.Number("DZ") : 0.0f);
    hazard->transform()->SetPosition(at);
    // A hazard with a body has that moved too and its speed cleared, so it starts from rest at the
    // new place.
    if (auto* body = hazard->GetComponent<engine::Rigidbody>()) {
        body->SetPosition(at);
        body->SetVelocity(engine::Vec3(0.0f));
    }
}

// The search includes inactive objects, because a spawner may be switched off while its scenario
// is not running.
template <class T> T* First(ScriptCall& c) {
    engine::Scene* s = c.Scene();
    return s ? s->FindObjectOfType<T>(true) : nullptr;
}

bool lightning(ScriptCall& c) {
    game::Lightning* storm = First<game::Lightning>(c);
    if (!storm) return c.Fail("hazard: the scene has no storm");
    if (!c.Has("DX")) {
        // Without an offset the storm is only flagged here; no bolt is touched by this command.
        storm->force = true;
        return true;
    }
    // Runs before the bolt is placed, so that the position written below is the last one set.
    storm->InitializePositions();
    game::Bolt* bolt = storm->lightningObjects.empty() ? nullptr : storm->lightningObjects.front().Get();
    game::GameManager* gm = game::GameManager::Instance;
    engine::GameObject* respawn = gm ? gm->respawnPoint.Get() : nullptr;
    if (!bolt || !respawn) return c.Fail("hazard: the storm has no bolt or the plane no respawn point");
    engine::Vec3 at = respawn->transform()->position() + engine::Vec3(c.Number("DX"), 0.0f, c.Has("DZ") ? c.Number("DZ") : 0.0f);
    // Only x and z come from the respawn point and the offset; the bolt keeps its own height.
    at.y = bolt->transform()->position().y;
    // The bolt's pos is used as a local position on the next line, so the world point is first
    // converted into the storm's space.
    bolt->pos = storm->transform()->InverseTransformPoint(at);
    bolt->transform()->SetLocalPosition(bolt->pos);
    storm->ApplyStrike(bolt);
    bolt->gameObject()->SetActive(true);
    return true;
}

// One hazard now, whatever scenario is on: a lava ball, a bird flock, a skyscraper, a canyon
// piece, ice shards, or a lightning salvo (a single bolt when placed).
bool hazard(ScriptCall& c) {
    ScenarioManager* t = FlyingTimeline(c);
    if (!t) return false;
    const std::string& name = c.Text("NAME");
    if (name == "lightning") return lightning(c);
    engine::GameObject* made = nullptr;
    if (name == "volcano") {
        game::Volcano* volcano = First<game::Volcano>(c);
        if (!volcano) return c.Fail("hazard: the scene has no volcano");
        // Scenery and volcano are both switched on before the launch, as an object under an
        // inactive parent does not count as active.
        if (engine::GameObject* scenery = t->volcanoParent.Get(); scenery && !scenery->activeSelf()) scenery->SetActive(true);
        if (!volcano->gameObject()->activeSelf()) volcano->gameObject()->SetActive(true);
        volcano->Launch();
        engine::Scene* s = c.Scene();
        // The newest ball is the last one found.
        std::vector<game::VolcanoBall*> balls;
        if (s) s->FindObjectsOfType(balls);
        if (!balls.empty()) {
            // EnsureSpawned lets the ball take its own place now. If that came after Place, it
            // could overwrite the position the script asked for.
            balls.back()->EnsureSpawned();
            made = balls.back()->gameObject();
        }
    } else if (name == "birds") {
        game::BirdFlockManager* flocks = First<game::BirdFlockManager>(c);
        if (!flocks) return c.Fail("hazard: the scene has no bird flocks");
        if (engine::GameObject* sky = t->birdFlockParent.Get(); sky && !sky->activeSelf()) sky->SetActive(true);
        // A flock manager without a plane gets the respawn point as its reference; one already set
        // is left alone.
        if (!flocks->plane)
            if (game::GameManager* gm = game::GameManager::Instance) flocks->plane = gm->respawnPoint.Get();
        // The spawner may return null. The component lookup below allows for that, and the check
        // after the branches reports it.
        made = flocks->SpawnBirdFlock();
        if (auto* flock = made ? made->GetComponent<game::BirdFlock>() : nullptr) flock->EnsureSpawned();
    } else if (name == "building") {
        game::BuildingSpawn* builder = First<game::BuildingSpawn>(c);
        if (!builder) return c.Fail("hazard: the scene has no skyscrapers");
        if (!builder->plane)
            if (game::GameManager* gm = game::GameManager::Instance) builder->plane = gm->respawnPoint.Get();
        made = builder->Spawn();
        if (auto* tower = made ? made->GetComponent<game::Building>() : nullptr) tower->EnsureSpawned();
    } else if (name == "canyon") {
        game::CanyonSpawn* canyons = First<game::CanyonSpawn>(c);
        if (!canyons) return c.Fail("hazard: the scene has no canyon");
        made = canyons->Spawn();
    } else if (name == "ice") {
        game::IceSpaw* ice = First<game::IceSpaw>(c);
        if (!ice) return c.Fail("hazard: the scene has no ice");
        made = ice->Spawn();
    } else {
        return c.Fail("hazard: NAME must be volcano, birds, building, canyon, ice or lightning, not " + name);
    }
    // The branches above leave made null when nothing was created, so one check serves them all.
    if (!made) return c.Fail("hazard: no " + name + " could be made");
    Place(c, made);
    return true;
}

// Searches without the include-inactive flag that First passes, which leaves switched-off objects
// out of the count.
template <class T> int CountActive(const engine::Scene& scene) {
    std::vector<T*> found;
    scene.FindObjectsOfType(found);
    return static_cast<int>(found.size());
}

void dumpScenario(const engine::Scene&, json& s) {
    ScenarioManager* t = ScenarioManager::Instance;
    if (!t) return;
    const int index = t->CurrentScenario;
    // An index outside 0 to 5, such as -1 with no scenario on, is reported as "none"; 2 gives
    // "birds".
    s["scenario"] = {{"index", index},
                     {"name", index >= 0 && index <= 5 ? ScenarioNames[static_cast<size_t>(index)] : "none"},
                     {"objective", game::ObjectiveQueue::TextFor(game::ObjectiveQueue::ObjectiveType::Environment, index)},
                     {"run", t->ScenariosStarted},
                     {"endsAt", t->scenarioEndsAt}};
}

void dumpHazards(const engine::Scene& scene, json& s) {
    // Without a ScenarioManager the whole "hazards" key is left out, so a script does not mistake
    // a missing flight for zero hazards.
    if (!ScenarioManager::Instance) return;
    std::vector<engine::GameObject*> ice;
    // Ice shards are counted by object name, unlike the other hazards, which are counted by
    // component type.
    scene.FindAll("IceShards", ice, false);
    // How far the steering has moved the plane among the hazards (the hazards' root slides the
    // other way).
    const engine::GameObject* root = scene.FindIncludingInactive("Hazards");
    // The sign is reversed to turn the root's shift into the plane's: a root at (-3, 1, 0) gives
    // an offset of (3, -1). A missing root counts as no drift.
    const engine::Vec3 drift = root ? engine::Vec3(0.0f) - root->transform()->localPosition() : engine::Vec3(0.0f);
    s["hazards"] = {{"lavaBalls", CountActive<game::VolcanoBall>(scene)},
                    {"birdFlocks", CountActive<game::BirdFlock>(scene)},
                    {"buildings", CountActive<game::Building>(scene)},
                    {"canyons", CountActive<game::Canyon>(scene)},
                    {"iceShards", static_cast<int>(ice.size())},
                    {"bolts", CountActive<game::Bolt>(scene)},
                    {"planeOffset", {drift.x, drift.y}}};
}

void dumpEvents(const engine::Scene&, json& s) {
    game::EventManager* e = game::EventManager::Instance;
    if (!e) return;
    const int state = e->CurrentWeatherState();
    // The state serves directly as an index into DayTimeNames, so it has to be 0, 1 or 2. A new
    // time of day needs a name added there.
    s["timeOfDay"] = {{"state", state},
                      {"name", DayTimeNames[static_cast<size_t>(state)]},
                      {"shown", e->localstate},
                      {"transitionTimer", e->transitionTimer},
                      {"fog", engine::RenderSettings::fog},
                      {"fogDensity", engine::RenderSettings::fog ? engine::RenderSettings::fogDensity : 0.0f}};
    // The ledger is optional here; without it the impact count reads 0.
    game::FlightEconomy* ledger = game::FlightEconomy::Instance;
    s["events"] = {{"Explosion", e->Explosion()},   {"EngineFire", e->EngineFire()},
                   {"IceShard", e->IceShard()},     {"Turbulence", e->Turbulence()},
                   {"EventsStarted", e->EventsStarted}, {"Impacts", ledger ? ledger->impactVersion : 0}};
}
} // namespace

// The third value of DX and DZ marks them as optional, which is why Place and lightning ask Has
// before reading them.
ScriptArea Dangers() {
    return {"dangers",
            {
                {"scenario", {{"NAME", K::Word}},
                 "start a route scenario during a flight: volcano, storm, birds, buildings, canyon, icing (none ends it)",
                 scenario},
                {"hazard", {{"NAME", K::Word}, {"DX", K::Number, true}, {"DZ", K::Number, true}},
                 "make one hazard now: volcano, birds, building, canyon, ice or lightning, at DX DZ from the respawn point when given",
                 hazard},
            },
            {dumpScenario, dumpHazards, dumpEvents}};
}

} // namespace app::script_areas
