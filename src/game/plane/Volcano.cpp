/*
 * Update runs a countdown while the volcano scenario is active or forceVolcano is set, and Launch
 * throws a ball when it reaches zero. Launch spawns the ball from the template registered in
 * Start, hands it force and position through RPC_Sync, and draws the next interval.
 */
#include "game/plane/Volcano.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/cabin/FlightSpawnCache.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/HazardRules.h"
#include "game/plane/VolcanoBall.h"
#include "game/player/Player.h"
#include <algorithm>

namespace game {

// The max keeps the range valid when maxInterval is below minInterval: 3 and 2 give exactly 3.
void Volcano::ResetTimer() { timer = engine::Random::Range(minInterval, std::max(minInterval, maxInterval)); }

void Volcano::Start() {
    FlightSpawnCache::Register(ballTemplate.Get(), false);
    ResetTimer();
}

void Volcano::Update() {
    ScenarioManager* timeline = ScenarioManager::Instance;
    // Returning here leaves timer untouched, so the countdown later resumes where it stopped.
    if (!forceVolcano && !(timeline && timeline->FlightActive && !timeline->FlightEnded && timeline->Volcano())) return;
    GameManager* gm = GameManager::Instance;
    // Looked up only while plane is empty; once found, the same body remains the target.
    if (!plane && gm)
        if (Player* player = gm->localPlayer.Get()) plane = player->gameObject();
    timer = HazardRules::Countdown(timer, engine::Time::DeltaTime(), FlightRules::CurrentCrisisFrequency());
    if (timer <= 0.0f) Launch();
}

void Volcano::Launch() {
    engine::GameObject* prototype = ballTemplate.Get();
    if (!prototype) {
        // Without this the timer would stay expired and Launch would be called again every frame.
        ResetTimer();
        return;
    }
    GameManager* gm = GameManager::Instance;
    engine::GameObject* target = plane.Get();
    if (!target && gm) target = gm->respawnPoint.Get();
    const engine::Vec3 from = transform()->position();
    engine::Vec3 d(0.0f, 1.0f, 0.0f);
    if (target) {
        const engine::Vec3 to = target->transform()->position() - from;
        // A target at the volcano's own position has no direction to normalise, so d stays
        // straight up.
        if (glm::length(to) > 0.00001f) d = glm::normalize(to);
    }
    engine::GameObject* ball = FlightSpawnCache::Spawn(prototype, from, engine::Quat(1, 0, 0, 0), false);
    if (VolcanoBall* lava = ball ? ball->GetComponent<VolcanoBall>() : nullptr) {
        engine::Vec3 scatter(engine::Random::Range(-spread, spread), engine::Random::Range(-spread, spread),
                             engine::Random::Range(-spread, spread));
        // The offset is added after normalising and so dominates the force. With d = (1, 0, 0) and
        // no scatter, aim is about (0.32, 0.95, 0) and the default force (0.32, 10.95, 0).
        engine::Vec3 aim = d + scatter + engine::Vec3(0.0f, 3.0f, 0.0f);
        aim = glm::length(aim) > 0.00001f ? glm::normalize(aim) : engine::Vec3(0.0f, 1.0f, 0.0f);
        lava->RPC_Sync(aim + launchForceOffset, from);
    }
    ResetTimer();
}

} // namespace game
