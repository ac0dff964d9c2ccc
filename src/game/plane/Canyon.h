#pragma once
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// A piece of canyon passing the plane along world −z at the ground's height; its hit volumes
// (Hitbox) do the striking.
class Canyon : public NetworkBehaviour {
public:
    float lifetime = 30.0f;
    float objSpeed = 100.0f;
    int offsetNew = 130;
    float timer = 0.0f;
    // Alternative looks; one is chosen and shown.
    std::vector<engine::Ref<engine::GameObject>> canyonVariants;
    bool initialized = false;

    void Spawned() override;
    void Update() override;
};

} // namespace game
