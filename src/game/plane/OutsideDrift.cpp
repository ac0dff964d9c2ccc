/*
 * Drifts scenery along its parent's z axis, wrapping or ending it as configured. Awake records the
 * start that both the wrap and the optional reset on enabling use.
 */
#include "game/plane/OutsideDrift.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/flight/ScenarioManager.h"

namespace game {

void OutsideDrift::Awake() { start = transform()->localPosition(); }

void OutsideDrift::OnEnable() {
    if (resetOnEnable) transform()->SetLocalPosition(start);
}

void OutsideDrift::Update() {
    const float dt = engine::Time::DeltaTime();
    // Ageing comes before the flight test, so lifetime also runs out while the object stands
    // still.
    if (lifetime > 0.0f) {
        age += dt;
        if (age >= lifetime) {
            if (engine::Scene* s = scene()) s->Destroy(gameObject());
            return;
        }
    }
    if (onlyInFlight) {
        ScenarioManager* timeline = ScenarioManager::Instance;
        if (!timeline || !timeline->FlightActive) return;
    }
    engine::Vec3 p = transform()->localPosition();
    p.z -= speed * dt;
    // With start.z 0 and wrapLength 100, reaching -101 moves it to 99.
    if (wrapLength > 0.0f && p.z < start.z - wrapLength) p.z += 2.0f * wrapLength;
    transform()->SetLocalPosition(p);
}

} // namespace game
