#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

// Damps a rigid body: every frame its velocity moves towards zero by min(0.5 × frame time, 1).
class BallSlower : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> body;

    void Update() override;
};

} // namespace game
