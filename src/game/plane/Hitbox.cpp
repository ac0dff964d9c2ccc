/*
 * Tests a volume against the plane at intervals while enabled and triggers one event on the first
 * contact. Enabling starts a fresh cycle, so a volume that has already struck can strike again.
 */
#include "game/plane/Hitbox.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "game/flight/EventManager.h"
#include "game/plane/PlaneImpactUtility.h"

namespace game {

void Hitbox::Awake() {
    if (!boxCollider) boxCollider = gameObject();
}

void Hitbox::OnEnable() {
    hashit = false;
    hasPrevious = false;
    CancelInvoke("Checker");
    InvokeRepeating("Checker", 2.0f, 0.3f, [this] { Checker(); });
}

void Hitbox::OnDisable() { CancelInvoke("Checker"); }

void Hitbox::Checker() {
    engine::GameObject* volume = boxCollider.Get();
    if (hashit || !volume) return;
    if (!PlaneImpactUtility::Check(volume, previousCentre, hasPrevious)) return;
    // Set before the event manager is looked up, so a contact counts as used even when there is
    // none.
    hashit = true;
    EventManager* events = EventManager::Instance;
    if (!events) return;
    if (iceCanyon && engine::Random::Value() >= 0.5f) events->TriggerIceShard();
    else events->TriggerExplosion(2.0f);
}

} // namespace game
