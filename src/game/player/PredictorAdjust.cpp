/*
 * Moves and spins the object every frame, and applies the pull in the physics step.
 */
#include "game/player/PredictorAdjust.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void PredictorAdjust::Update() {
    if (rotator) {
        const engine::Quat turn = engine::VecMath::AngleAxis(rotationSpeed * engine::Time::DeltaTime(), engine::Vec3(0, 1, 0));
        // Multiplying on the left turns about the fixed vertical axis, not the object's own tilted
        // one.
        transform()->SetRotation(turn * transform()->rotation());
    }
    if (const engine::Transform* followed = player.Get()) transform()->SetPosition(followed->position() + offset);
}

void PredictorAdjust::FixedUpdate() {
    engine::Rigidbody* body = rb.Get();
    const engine::Transform* followed = player.Get();
    if (!attractor || !body || !followed) return;
    const engine::Vec3 towards = followed->position() - body->position();
    const float distance = glm::length(towards);
    // The lower bound keeps the division below away from zero length. Within range the
    // acceleration has the same strength at any distance.
    if (distance > attractionRange || distance < 1e-5f) return;
    body->AddForce(towards / distance * attractionforce, engine::ForceMode::Acceleration);
}

} // namespace game
