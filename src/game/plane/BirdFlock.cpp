/*
 * Flies a flock forward for a limited lifetime while a repeating check tests its hitbox against
 * the plane. Spawned sets the timers, position and first check, Update moves it and plays its
 * calls, and Checker or the expired timer destroys it. The hashit flag ensures a single hit per
 * flock.
 */
#include "game/plane/BirdFlock.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "game/flight/EventManager.h"
#include "game/flight/ScenarioManager.h"
#include "game/plane/PlaneImpactUtility.h"

namespace game {

namespace {

// Searches depth first, so a match deep under an earlier child wins over a later direct child. The
// root itself isn't tested.
engine::GameObject* FindChild(engine::GameObject* root, const char* name) {
    for (size_t i = 0, n = root->ChildCount(); i < n; ++i) {
        engine::GameObject* child = root->ChildAt(i);
        if (child->name() == name) return child;
        if (engine::GameObject* deeper = FindChild(child, name)) return deeper;
    }
    return nullptr;
}

} // namespace

void BirdFlock::Spawned() {
    timer = lifetime;
    cawtimer = engine::Random::Range(0.0f, 10.0f);
    speed = engine::Random::Range(60, 100);
    hashit = false;
    if (!birdBox) birdBox = FindChild(gameObject(), HitboxName);
    if (!audio) audio = GetComponentInChildren<engine::AudioSource>(true);
    if (ScenarioManager* timeline = ScenarioManager::Instance) {
        if (engine::GameObject* parent = timeline->birdFlockParent.Get()) transform()->SetParent(parent->transform(), true);
        if (engine::GameObject* anchor = timeline->birdSpawn.Get())
            transform()->SetPosition(anchor->transform()->position() + engine::Random::OnUnitSphere() * 80.0f);
    }
    // Set after the reparenting, so the half turn is relative to the final parent.
    transform()->SetLocalRotation(engine::VecMath::Euler(engine::Vec3(0.0f, 180.0f, 0.0f)));
    StartChecks(2.0f);
}

void BirdFlock::StartChecks(float firstDelay) {
    // Cancelling first keeps a single repeating check when this is called again.
    CancelInvoke("Checker");
    InvokeRepeating("Checker", firstDelay, 0.3f, [this] { Checker(); });
}

void BirdFlock::OnEnable() {
    // Enabling before the spawn, after a hit or after the lifetime starts nothing. Clearing
    // hasPrevious drops the centre remembered from before the pause.
    if (!spawned || hashit || timer <= 0.0f) return;
    hasPrevious = false;
    StartChecks(0.3f);
}

void BirdFlock::OnDisable() { CancelInvoke("Checker"); }

void BirdFlock::Update() {
    const float dt = engine::Time::DeltaTime();
    transform()->Translate(engine::Vec3(0.0f, 0.0f, -static_cast<float>(speed) * dt));
    timer -= dt;
    cawtimer -= dt;
    if (cawtimer <= 0.0f) {
        if (engine::AudioSource* caw = audio.Get(); caw && caw->clip) {
            caw->pitch = engine::Random::Range(0.4f, 1.3f);
            caw->Play();
        }
        // Redrawn even when there is no clip, so the next attempt is 5 to 10 seconds away.
        cawtimer = engine::Random::Range(5.0f, 10.0f);
    }
    if (timer <= 0.0f)
        if (engine::Scene* s = scene()) s->Destroy(gameObject());
}

void BirdFlock::Checker() {
    if (hashit) return;
    if (!PlaneImpactUtility::Check(birdBox.Get(), previousCentre, hasPrevious)) return;
    // Set before the strike so that no later check or re-enable can trigger a second one. Without
    // an EventManager the flock still vanishes, with no effect on the plane.
    hashit = true;
    if (EventManager* events = EventManager::Instance) {
        if (engine::Random::Value() < StrikeShare) events->TriggerExplosion(2.0f);
        else events->TriggerEngineFire(2.0f);
    }
    if (engine::Scene* s = scene()) s->Destroy(gameObject());
}

} // namespace game
