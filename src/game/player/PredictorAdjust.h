#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

// Follows a transform at an offset, optionally spinning about the vertical, and can pull a rigid
// body within range towards the followed point.
class PredictorAdjust : public engine::Component {
public:
    bool rotator = false;
    engine::Ref<engine::Transform> player;
    // Degrees per second.
    float rotationSpeed = 90.0f;
    engine::Vec3 offset{0.0f};
    bool attractor = false;
    float attractionforce = 10.0f;
    float attractionRange = 5.0f;
    engine::Ref<engine::Rigidbody> rb;

    void Update() override;
    void FixedUpdate() override;
};

} // namespace game
