/*
 * Spawns bird flocks ahead of the plane at random intervals while a flight is active. The network
 * step guards and counts down the timer, then SpawnBirdFlock places the flock; SpawnNow goes
 * straight to the placing.
 */
#include "game/plane/BirdFlockManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/cabin/FlightSpawnCache.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/HazardRules.h"
#include "game/player/Player.h"

namespace game {

namespace {

engine::GameObject* LocalPlayerObject() {
    GameManager* gm = GameManager::Instance;
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    return player ? player->gameObject() : nullptr;
}

} // namespace

void BirdFlockManager::Spawned() {
    FlightSpawnCache::Register(birdFlockTemplate.Get(), false);
    if (!plane)
        if (GameManager* gm = GameManager::Instance) plane = gm->respawnPoint.Get();
    timer = engine::Random::Range(minInterval, maxInterval);
}

void BirdFlockManager::FixedUpdateNetwork() {
    // Keeps timed spawns at least 0.05 s apart; lastSpawnTime starts at −10 so the first one isn't
    // held back.
    if (engine::Time::GameTime() - lastSpawnTime < 0.05f) return;
    ScenarioManager* timeline = ScenarioManager::Instance;
    // Forcing replaces only the scenario condition; the flight must still be active. While this
    // returns early the timer stands still.
    if (!(timeline && timeline->FlightActive && !timeline->FlightEnded && (timeline->BirdFlock() || forceBirdFlocks)))
        return;
    if (!plane) plane = LocalPlayerObject();
    timer = HazardRules::Countdown(timer, engine::Time::FixedDeltaTime, FlightRules::CurrentCrisisFrequency());
    if (timer > 0.0f && !forceBirdFlocks) return;
    SpawnBirdFlock();
    lastSpawnTime = engine::Time::GameTime();
    // The force flag and timer are reset even if no flock could be made, so a failed spawn isn't
    // retried on the next step.
    forceBirdFlocks = false;
    timer = engine::Random::Range(minInterval, maxInterval);
}

engine::GameObject* BirdFlockManager::SpawnBirdFlock() {
    engine::GameObject* prototype = birdFlockTemplate.Get();
    engine::GameObject* target = plane.Get();
    if (!prototype || !target) return nullptr;
    const engine::Transform* t = target->transform();
    // The random offset of up to 20 widens the range, so a flock appears 60 to 160 from the
    // target. It looks against the target's forward direction.
    const engine::Vec3 at = t->position() + t->forward() * engine::Random::Range(80.0f, 140.0f) +
                            engine::Random::InsideUnitSphere() * 20.0f;
    const engine::Quat facing = engine::VecMath::LookRotation(-t->forward(), engine::Vec3(0.0f, 1.0f, 0.0f));
    return FlightSpawnCache::Spawn(prototype, at, facing, false);
}

// Leaves the timer and lastSpawnTime alone, so the regular schedule carries on unchanged.
void BirdFlockManager::SpawnNow() {
    if (!plane) plane = LocalPlayerObject();
    SpawnBirdFlock();
}

} // namespace game
