/*
 * Counts down to the next piece of ice and spawns it ahead of the timeline's node. The physics
 * step and the frame update both feed Tick, which shares one timer and one lastSpawnTime between
 * them. SpawnNow bypasses both.
 */
#include "game/plane/IceSpaw.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/cabin/FlightSpawnCache.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/plane/HazardRules.h"

namespace game {

void IceSpaw::Spawned() {
    FlightSpawnCache::Register(iceTemplate.Get(), false);
    timer = engine::Random::Range(1.0f, 2.0f);
}

void IceSpaw::FixedUpdateNetwork() { Tick(engine::Time::FixedDeltaTime); }

void IceSpaw::Update() {
    if (spawned) Tick(engine::Time::DeltaTime());
}

void IceSpaw::Tick(float elapsed) {
    // Physics steps and frames can fall close together; this gap keeps them from spawning twice,
    // even under force.
    if (engine::Time::GameTime() - lastSpawnTime < 0.05f) return;
    ScenarioManager* timeline = ScenarioManager::Instance;
    if (!(timeline && timeline->FlightActive && !timeline->FlightEnded && (timeline->Ice() || force))) return;
    // Both callers take their own elapsed time off this timer, so it falls about twice as fast as
    // the clock: 2 s at frequency 1 lasts about 1 s.
    timer = HazardRules::Countdown(timer, elapsed, FlightRules::CurrentCrisisFrequency());
    if (timer > 0.0f && !force) return;
    Spawn();
    lastSpawnTime = engine::Time::GameTime();
    force = false;
    timer = engine::Random::Range(1.0f, 3.0f);
}

engine::GameObject* IceSpaw::Spawn() {
    engine::GameObject* prototype = iceTemplate.Get();
    if (!prototype) return nullptr;
    ScenarioManager* timeline = ScenarioManager::Instance;
    const engine::Transform* from = timeline ? timeline->transform() : transform();
    // Only the forward distance is random; the ice starts straight ahead, with no sideways offset.
    const engine::Vec3 at = from->position() + from->forward() * engine::Random::Range(25.0f, 75.0f);
    return FlightSpawnCache::Spawn(prototype, at, engine::Quat(1, 0, 0, 0), false);
}

} // namespace game
