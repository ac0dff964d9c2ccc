/*
 * Times the arrival of canyon pieces and creates them at the timeline's anchor. FixedUpdateNetwork
 * runs the countdown, scaled by the crisis frequency, and calls Spawn; SpawnNow goes straight to
 * Spawn and leaves the timer and lastSpawnTime alone.
 */
#include "game/plane/CanyonSpawn.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/cabin/FlightSpawnCache.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/plane/Canyon.h"
#include "game/plane/HazardRules.h"

namespace game {

void CanyonSpawn::Spawned() {
    FlightSpawnCache::Register(canyonTemplate.Get(), false);
    timer = engine::Random::Range(1.0f, 3.0f);
}

void CanyonSpawn::FixedUpdateNetwork() {
    // Leaves at least 0.05 s between timed spawns. A force request made within that gap stays set
    // and is served by a later step. The initial lastSpawnTime of -10 lets the first step through.
    if (engine::Time::GameTime() - lastSpawnTime < 0.05f) return;
    ScenarioManager* timeline = ScenarioManager::Instance;
    if (!(timeline && timeline->FlightActive && !timeline->FlightEnded && (timeline->Canyons() || force))) return;
    timer = HazardRules::Countdown(timer, engine::Time::FixedDeltaTime, FlightRules::CurrentCrisisFrequency());
    if (timer > 0.0f && !force) return;
    Spawn();
    lastSpawnTime = engine::Time::GameTime();
    force = false;
    timer = engine::Random::Range(2.0f, 3.0f);
}

engine::GameObject* CanyonSpawn::Spawn() {
    engine::GameObject* prototype = canyonTemplate.Get();
    if (!prototype) return nullptr;
    ScenarioManager* timeline = ScenarioManager::Instance;
    engine::GameObject* anchor = timeline ? timeline->buildingSpawnAndParent.Get() : nullptr;
    const engine::Vec3 at = (anchor ? anchor->transform() : transform())->position();
    engine::GameObject* piece = FlightSpawnCache::Spawn(prototype, at, engine::Quat(1, 0, 0, 0), false);
    // Asks for the piece's set-up before it is returned; Canyon's initialized flag keeps a second
    // set-up from changing it.
    if (Canyon* canyon = piece ? piece->GetComponent<Canyon>() : nullptr) canyon->EnsureSpawned();
    return piece;
}

} // namespace game
