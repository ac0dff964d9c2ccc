/*
 * Turns the object each frame by its speed times the frame time, optionally from a random
 * orientation.
 */
#include "game/menus/RotateObject.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace game {

void RotateObject::Start() {
    if (RandomizeStart) {
        // A uniformly spread random orientation from a random unit quaternion.
        const engine::Vec3 a = engine::Random::InsideUnitSphere();
        const float w = engine::Random::Range(-1.0f, 1.0f);
        engine::Quat q(w, a.x, a.y, a.z);
        // Normalizing a quaternion of almost no length would divide by nearly zero, so no rotation
        // is used instead.
        if (glm::length(q) < 1e-4f) q = engine::VecMath::Identity();
        transform()->SetLocalRotation(glm::normalize(q));
    }
}

void RotateObject::Update() { transform()->Rotate(engine::Vec3(0.0f, Speed * engine::Time::DeltaTime(), 0.0f)); }

} // namespace game
