#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"

namespace engine {
class BoxCollider;
}

namespace game {

// A skyscraper passing the plane along world −z; touching the plane strikes it once, and the
// building flies on.
class Building : public NetworkBehaviour {
public:
    static constexpr float Speed = 80.0f;

    float lifetime = 40.0f;
    engine::Ref<engine::BoxCollider> boxCollider;
    float timer = 0.0f;
    bool hashit = false;
    bool hasPrevious = false;
    engine::Vec3 previousCentre{0.0f};

    void Checker();

    void Spawned() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartChecks(float firstDelay);
};

} // namespace game
