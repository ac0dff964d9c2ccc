/*
 * Flashes random groups of bolts and lets those near the plane damage it. InitializePositions must
 * record the home places before Randomize scatters the bolts, which is the order Spawned and
 * BeginStorm keep. FixedUpdateNetwork then times the salvos, and Salvo passes each chosen bolt to
 * ApplyStrike before enabling it. Each Bolt fades and hides itself; salvos turn the bolts but do
 * not move them.
 */
#include "game/plane/Lightning.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "game/flight/EventManager.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/Bolt.h"
#include "game/plane/HazardRules.h"
#include "game/plane/PlaneImpactUtility.h"
#include <algorithm>

namespace game {

void Lightning::FillBoltArray() {
    if (!lightningObjects.empty()) return;
    std::vector<Bolt*> bolts;
    // Bolts spend most of their time hidden, so inactive children have to be collected too.
    gameObject()->GetComponentsInChildren(bolts, true);
    for (Bolt* bolt : bolts) lightningObjects.emplace_back(bolt);
    activeIndices.reserve(lightningObjects.size());
}

void Lightning::InitializePositions() {
    FillBoltArray();
    // Homes are recorded once; reading them again after a scatter would take the shifted places as
    // home and let the bolts wander.
    if (originalPositions.size() == lightningObjects.size()) return;
    originalPositions.clear();
    for (const auto& ref : lightningObjects) {
        Bolt* bolt = ref.Get();
        // A missing bolt still gets an entry, so both lists share their indices.
        originalPositions.push_back(bolt ? bolt->transform()->localPosition() : engine::Vec3(0.0f));
    }
}

void Lightning::Randomize() {
    for (size_t i = 0; i < lightningObjects.size(); ++i) {
        Bolt* bolt = lightningObjects[i].Get();
        if (!bolt) continue;
        const engine::Vec3 home = i < originalPositions.size() ? originalPositions[i] : bolt->transform()->localPosition();
        // World x, expressed in this storm's own axes.
        const engine::Vec3 side = transform()->InverseTransformDirection(engine::Vec3(1.0f, 0.0f, 0.0f));
        // pos and the transform must change together, because Bolt's Update moves the bolt back to
        // pos.
        bolt->pos = home + side * engine::Random::Range(-400.0f, 400.0f);
        bolt->transform()->SetLocalPosition(bolt->pos);
        bolt->gameObject()->SetActive(false);
    }
}

void Lightning::Spawned() {
    InitializePositions();
    Randomize();
    timer = engine::Random::Range(0.5f, 1.0f);
}

void Lightning::BeginStorm() {
    InitializePositions();
    Randomize();
    // The next step may fire at once instead of waiting for a drawn delay.
    timer = 0.0f;
}

void Lightning::FixedUpdateNetwork() {
    timer -= engine::Time::FixedDeltaTime;
    // The timer keeps falling below zero while the conditions further down fail, so the first step
    // that meets them fires immediately.
    if (timer > 0.0f && !force) return;
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->GameStarted() || gm->GameEnded()) return;
    ScenarioManager* timeline = ScenarioManager::Instance;
    // force skips the timer and the timeline conditions, but the game must still have started and
    // not ended.
    if (!force && !(timeline && timeline->FlightActive && !timeline->FlightEnded && timeline->Storm())) return;
    Salvo();
}

void Lightning::Salvo() {
    activeIndices.clear();
    const int n = static_cast<int>(lightningObjects.size());
    // Without bolts this draws 0 and the loop is skipped.
    const int strikes = HazardRules::DrawStrikeCount(n);
    for (int s = 0; s < strikes; ++s) {
        const int index = engine::Random::Range(0, n);
        Bolt* bolt = index < n ? lightningObjects[static_cast<size_t>(index)].Get() : nullptr;
        // Repeated draws are dropped, not drawn again, so a salvo can show fewer bolts than
        // strikes: draws 3, 7, 3 flash two.
        if (!bolt || std::find(activeIndices.begin(), activeIndices.end(), index) != activeIndices.end()) continue;
        activeIndices.push_back(index);
        bolt->transform()->SetLocalRotation(
            engine::VecMath::Euler(engine::Vec3(0.0f, engine::Random::Range(0.0f, 360.0f), 0.0f)));
        ApplyStrike(bolt);
        bolt->gameObject()->SetActive(true);
    }
    if (engine::AudioSource* thunder = audioThunder.Get(); thunder && thunder->IsActiveAndEnabled() && thunder->clip)
        thunder->Play();
    force = false;
    timer = engine::Random::Range(0.5f, 1.0f);
}

void Lightning::ApplyStrike(Bolt* bolt) {
    GameManager* gm = GameManager::Instance;
    engine::GameObject* respawn = gm ? gm->respawnPoint.Get() : nullptr;
    // A forced salvo outside an active flight still flashes, but stops here and does no damage.
    if (!bolt || !respawn || !PlaneImpactUtility::CanCheck()) return;
    if (!HazardRules::BoltStrikesPlane(bolt->transform()->position(), respawn->transform()->position())) return;
    EventManager* events = EventManager::Instance;
    if (!events) return;
    if (engine::Random::Value() < 0.5f) events->TriggerExplosion(2.0f);
    else events->TriggerEngineFire(2.0f);
}

} // namespace game
