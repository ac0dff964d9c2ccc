/*
 * Moves a building past the plane, tests it for contact at intervals and destroys it when its time
 * runs out. Spawned places it under the timeline's anchor and starts the repeating Checker, which
 * hands its stored centre to PlaneImpactUtility. Disabling stops the checks, and enabling resumes
 * them unless it has already struck or expired.
 */
#include "game/plane/Building.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "game/flight/EventManager.h"
#include "game/flight/ScenarioManager.h"
#include "game/plane/PlaneImpactUtility.h"

namespace game {

void Building::Spawned() {
    hashit = false;
    timer = lifetime;
    if (!boxCollider) boxCollider = GetComponentInChildren<engine::BoxCollider>(true);
    if (ScenarioManager* timeline = ScenarioManager::Instance)
        if (engine::GameObject* parent = timeline->buildingSpawnAndParent.Get()) {
            transform()->SetParent(parent->transform(), false);
            transform()->SetLocalPosition(engine::Vec3(static_cast<float>(engine::Random::Range(-180, 180)), 0.0f, 0.0f));
            transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        }
    StartChecks(2.0f);
}

void Building::StartChecks(float firstDelay) {
    // Spawned and OnEnable both come through here; cancelling first keeps a single repeating
    // check.
    CancelInvoke("Checker");
    InvokeRepeating("Checker", firstDelay, 0.3f, [this] { Checker(); });
}

void Building::OnEnable() {
    if (!spawned || hashit || timer <= 0.0f) return;
    // Forgets the centre from before the pause, so the next sweep does not span the gap.
    hasPrevious = false;
    StartChecks(0.3f);
}

void Building::OnDisable() { CancelInvoke("Checker"); }

void Building::Update() {
    const float dt = engine::Time::DeltaTime();
    transform()->Translate(engine::Vec3(0.0f, 0.0f, -Speed * dt));
    timer -= dt;
    if (timer <= 0.0f)
        if (engine::Scene* s = scene()) s->Destroy(gameObject());
}

void Building::Checker() {
    engine::BoxCollider* box = boxCollider.Get();
    if (hashit || !box) return;
    // At 80 units a second the building covers about 24 between checks 0.3 s apart; the stored
    // centre lets the test sweep that stretch too.
    if (!PlaneImpactUtility::Check(box->gameObject(), previousCentre, hasPrevious)) return;
    hashit = true;
    if (EventManager* events = EventManager::Instance) events->TriggerExplosion(2.0f);
}

} // namespace game
