/*
 * A ball gets its force and position from RPC_Sync and its body, spin and size from Spawned, then
 * flies by physics while Update turns it. Checker repeatedly looks for the plane nearby; a hit
 * triggers one explosion and destroys the ball, and falling below FloorHeight destroys it without
 * one.
 */
#include "game/plane/VolcanoBall.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/EventManager.h"
#include "game/flight/ScenarioManager.h"
#include "game/plane/PlaneImpactUtility.h"

namespace game {

void VolcanoBall::Launch() {
    // launched is set only once a body has taken the impulse, so a call made without a body leaves
    // the launch open for a later one.
    if (launched) return;
    if (engine::Rigidbody* body = rb.Get()) {
        body->AddForce(syncedForce, engine::ForceMode::Impulse);
        launched = true;
    }
}

void VolcanoBall::RPC_Sync(engine::Vec3 force, engine::Vec3 position) {
    transform()->SetPosition(position);
    if (engine::Rigidbody* body = rb.Get()) body->SetPosition(position);
    syncedForce = force;
    Launch();
}

void VolcanoBall::Spawned() {
    rb = GetComponent<engine::Rigidbody>();
    Launch();
    rotAxis = engine::Random::OnUnitSphere();
    rotSpeed = engine::Random::Range(50.0f, 200.0f);
    // Multiplies the scale the ball already has, so the template's own size still counts.
    transform()->SetLocalScale(transform()->localScale() * engine::Random::Range(200.0f, 400.0f));
    if (ScenarioManager* timeline = ScenarioManager::Instance)
        if (engine::GameObject* parent = timeline->volcanoParent.Get()) transform()->SetParent(parent->transform(), true);
    initialised = true;
    StartChecks(3.0f);
}

void VolcanoBall::StartChecks(float firstDelay) {
    // Cancelled first so that two repeating checks never run side by side.
    CancelInvoke("Checker");
    InvokeRepeating("Checker", firstDelay, 0.3f, [this] { Checker(); });
}

void VolcanoBall::OnEnable() {
    // Before Spawned has run this does nothing, which preserves the longer 3 s delay before the
    // first check. Re-enabling later resumes after 0.3 s.
    if (initialised && !hashit) StartChecks(0.3f);
}

void VolcanoBall::OnDisable() { CancelInvoke("Checker"); }

void VolcanoBall::Update() {
    const float step = rotSpeed * engine::Time::DeltaTime();
    // rotSpeed is in degrees per second: 100 over 0.02 s turns the ball by 2 degrees. Multiplying
    // from the left turns it about a world axis.
    if (step != 0.0f) transform()->SetRotation(glm::angleAxis(glm::radians(step), rotAxis) * transform()->rotation());
    if (transform()->position().y < FloorHeight)
        if (engine::Scene* s = scene()) s->Destroy(gameObject());
}

void VolcanoBall::Checker() {
    if (hashit || !PlaneImpactUtility::CanCheck()) return;
    const uint32_t mask = planeLayerMask ? planeLayerMask : PlaneImpactUtility::PlaneMask();
    if (!engine::Physics::CheckSphere(transform()->position(), HitRadius, mask, engine::QueryTriggerInteraction::Ignore))
        return;
    // Set before the explosion and destruction, so a further check on this ball cannot trigger a
    // second explosion.
    hashit = true;
    if (EventManager* events = EventManager::Instance) events->TriggerExplosion(2.0f);
    if (engine::Scene* s = scene()) s->Destroy(gameObject());
}

} // namespace game
