#pragma once
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"

namespace engine {
class GameObject;
}

namespace game {

// Sends canyon walls past the plane during the canyon scenario.
class CanyonSpawn : public NetworkBehaviour {
public:
    engine::Ref<engine::GameObject> canyonTemplate;
    float timer = 0.0f;
    // Spawns in the next step even outside the scenario.
    bool force = false;
    float lastSpawnTime = -10.0f;

    engine::GameObject* SpawnTemplate() const { return canyonTemplate.Get(); }
    void SpawnNow() { Spawn(); }
    // One canyon piece at the skyscraper anchor (else here); null without a template.
    engine::GameObject* Spawn();

    void Spawned() override;
    void FixedUpdateNetwork() override;
};

} // namespace game
