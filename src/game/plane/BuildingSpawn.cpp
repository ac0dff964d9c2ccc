/*
 * Counts down to the next building while the flight runs, then places a random template ahead of
 * the plane. Spawned registers the templates with the spawn cache and finds the plane;
 * FixedUpdateNetwork owns the timer and calls Spawn. The timer stands still whenever the flight or
 * scenario condition fails.
 */
#include "game/plane/BuildingSpawn.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/cabin/FlightSpawnCache.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/HazardRules.h"

namespace game {

void BuildingSpawn::Spawned() {
    for (const auto& t : buildingTemplates) FlightSpawnCache::Register(t.Get(), false);
    if (!plane)
        if (GameManager* gm = GameManager::Instance) plane = gm->respawnPoint.Get();
    timer = engine::Random::Range(1.0f, 2.0f);
}

void BuildingSpawn::FixedUpdateNetwork() {
    ScenarioManager* timeline = ScenarioManager::Instance;
    // forceBird replaces only the scenario condition; the flight must still be active and not
    // ended.
    if (!(timeline && timeline->FlightActive && !timeline->FlightEnded && (timeline->Buildings() || forceBird))) return;
    // The crisis frequency scales the wait: a timer of 2 at frequency 2 runs out in 1 s.
    timer = HazardRules::Countdown(timer, engine::Time::FixedDeltaTime, FlightRules::CurrentCrisisFrequency());
    if (timer > 0.0f && !forceBird) return;
    Spawn();
    // Cleared even when Spawn made nothing, so one request gives one attempt.
    forceBird = false;
    timer = engine::Random::Range(2.0f, 3.0f);
}

engine::GameObject* BuildingSpawn::Spawn() {
    engine::GameObject* target = plane.Get();
    if (buildingTemplates.empty() || !target) return nullptr;
    const int pick = engine::Random::Range(0, static_cast<int>(buildingTemplates.size()));
    engine::GameObject* prototype = buildingTemplates[static_cast<size_t>(pick)].Get();
    if (!prototype) return nullptr;
    const engine::Transform* t = target->transform();
    // This place is provisional for a Building: its Spawned overrides it when the timeline has an
    // anchor.
    const engine::Vec3 at = t->position() + t->forward() * engine::Random::Range(150.0f, 260.0f) +
                            t->right() * engine::Random::Range(-120.0f, 120.0f);
    return FlightSpawnCache::Spawn(prototype, at, engine::Quat(1, 0, 0, 0), false);
}

} // namespace game
