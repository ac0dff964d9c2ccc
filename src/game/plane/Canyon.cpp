/*
 * Slides a canyon piece past the plane and destroys it when its lifetime is over. Spawned runs its
 * set-up once: it hangs the piece under the timeline's anchor with a random sideways offset and
 * turn, then shows one variant. Update does the moving and the ageing.
 */
#include "game/plane/Canyon.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/flight/ScenarioManager.h"

namespace game {

void Canyon::Spawned() {
    // A repeated call must not draw a new place, turn and variant or restart the timer;
    // CanyonSpawn also asks for set-up explicitly.
    if (initialized) return;
    initialized = true;
    timer = lifetime;
    if (ScenarioManager* timeline = ScenarioManager::Instance)
        if (engine::GameObject* parent = timeline->buildingSpawnAndParent.Get()) {
            transform()->SetParent(parent->transform(), false);
            transform()->SetLocalPosition(
                engine::Vec3(static_cast<float>(engine::Random::Range(-offsetNew, offsetNew)), 0.0f, 0.0f));
            const int yaw = engine::Random::Range(0, 360);
            transform()->SetLocalRotation(engine::VecMath::Euler(engine::Vec3(0.0f, static_cast<float>(yaw), 0.0f)));
        }
    if (!canyonVariants.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(canyonVariants.size()));
        // Visits all variants, so the ones not picked are hidden even if they started out visible.
        for (size_t i = 0; i < canyonVariants.size(); ++i)
            if (engine::GameObject* variant = canyonVariants[i].Get()) variant->SetActive(static_cast<int>(i) == pick);
    }
}

void Canyon::Update() {
    const float dt = engine::Time::DeltaTime();
    transform()->Translate(engine::Vec3(0.0f, 0.0f, -objSpeed * dt));
    engine::Vec3 local = transform()->localPosition();
    // Holds the piece at its parent's height, whatever the movement did to local y.
    if (local.y != 0.0f) transform()->SetLocalPosition(engine::Vec3(local.x, 0.0f, local.z));
    timer -= dt;
    if (timer <= 0.0f)
        if (engine::Scene* s = scene()) s->Destroy(gameObject());
}

} // namespace game
