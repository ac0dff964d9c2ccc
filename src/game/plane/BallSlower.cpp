/*
 * Scales velocity by 1 − 0.5 × frame time, about 0.992 at 60 frames per second; missing or
 * kinematic bodies are skipped.
 */
#include "game/plane/BallSlower.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody.h"
#include <algorithm>

namespace game {

void BallSlower::Update() {
    engine::Rigidbody* rb = body.Get();
    if (!rb || rb->isKinematic()) return;
    const float f = std::min(0.5f * engine::Time::DeltaTime(), 1.0f);
    rb->SetVelocity(rb->velocity() * (1.0f - f));
}

} // namespace game
