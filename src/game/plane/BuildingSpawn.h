#pragma once
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// Raises skyscrapers ahead of the plane during the skyscraper scenario.
class BuildingSpawn : public NetworkBehaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> buildingTemplates;
    engine::Ref<engine::GameObject> plane;
    float timer = 0.0f;
    // Spawns in the next step even outside the scenario.
    bool forceBird = false;

    const std::vector<engine::Ref<engine::GameObject>>& SpawnTemplates() const { return buildingTemplates; }
    // One building of a random template ahead of the plane; null when there is none to make.
    engine::GameObject* Spawn();

    void Spawned() override;
    void FixedUpdateNetwork() override;
};

} // namespace game
