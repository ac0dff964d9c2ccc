#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class NavMeshWorld;

// A moving body that is not an agent (the player) but that agents steer around: a circle of
// radius round its object's position, moving at the velocity it was seen to move at.
class NavMeshObstacle : public Component {
public:
    float radius = 0.35f;

    NavMeshObstacle() = default;
    explicit NavMeshObstacle(float r) : radius(r) {}
    ~NavMeshObstacle() override;

    Vec3 position() const;
    Vec3 velocity() const { return seenVelocity; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    // Before the agents step, so that they meet the velocity of this frame.
    int ExecutionOrder() const override { return 850; }

private:
    friend class NavMeshWorld;
    NavMeshWorld* registeredWorld = nullptr;
    Vec3 lastPosition{0.0f};
    Vec3 seenVelocity{0.0f};
};

} // namespace engine
