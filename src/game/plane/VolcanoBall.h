#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"
#include <cstdint>

namespace engine {
class Rigidbody;
}

namespace game {

// A lava ball thrown by a volcano: it flies on its own impulse, spins, and strikes the plane when
// it comes within 60 m of the plane's hit volumes.
class VolcanoBall : public NetworkBehaviour {
public:
    static constexpr float HitRadius = 60.0f;
    // Below this height a ball has fallen out of the world and is removed.
    static constexpr float FloorHeight = -1500.0f;

    engine::Vec3 syncedForce{0.0f};
    engine::Ref<engine::Rigidbody> rb;
    float rotSpeed = 0.0f;
    engine::Vec3 rotAxis{0.0f, 1.0f, 0.0f};
    bool launched = false;
    bool hashit = false;
    bool initialised = false;
    // Empty: the game controller's plane layer mask.
    uint32_t planeLayerMask = 0;

    // Puts the ball at its start and gives it its launch impulse (once: a ball is launched either
    // here, when its body is already known, or when it spawns).
    void RPC_Sync(engine::Vec3 force, engine::Vec3 position);
    // The periodic hit test.
    void Checker();

    void Spawned() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Launch();
    void StartChecks(float firstDelay);
};

} // namespace game
