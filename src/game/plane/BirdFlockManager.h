#pragma once
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"

namespace engine {
class GameObject;
}

namespace game {

// Sends bird flocks at the plane during the bird-flock scenario.
class BirdFlockManager : public NetworkBehaviour {
public:
    engine::Ref<engine::GameObject> birdFlockTemplate;
    float minInterval = 0.6f;
    float maxInterval = 2.0f;
    engine::Ref<engine::GameObject> plane;
    float timer = 0.0f;
    // Spawns in the next step even outside the scenario.
    bool forceBirdFlocks = false;
    float lastSpawnTime = -10.0f;

    engine::GameObject* SpawnTemplate() const { return birdFlockTemplate.Get(); }
    void SpawnNow();
    // A flock 80 … 140 m ahead of the plane, facing it; null without a template or a plane.
    engine::GameObject* SpawnBirdFlock();

    void Spawned() override;
    void FixedUpdateNetwork() override;
};

} // namespace game
