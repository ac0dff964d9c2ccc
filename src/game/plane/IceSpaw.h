#pragma once
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"

namespace engine {
class GameObject;
}

namespace game {

// Sends ice shards at the plane during the icing scenario.
class IceSpaw : public NetworkBehaviour {
public:
    engine::Ref<engine::GameObject> iceTemplate;
    float timer = 0.0f;
    // Spawns in the next step even outside the scenario.
    bool force = false;
    float lastSpawnTime = -10.0f;

    engine::GameObject* SpawnTemplate() const { return iceTemplate.Get(); }
    void SpawnNow() { Spawn(); }
    // Ice 25 … 75 m ahead of the flight timeline's node (else this one); null without a template.
    engine::GameObject* Spawn();
    // The countdown; runs every physics step and every frame.
    void Tick(float elapsed);

    void Spawned() override;
    void FixedUpdateNetwork() override;
    void Update() override;
};

} // namespace game
