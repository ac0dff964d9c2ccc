#pragma once
#include "engine/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(VecMath::Normalized(d)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// One hit of a ray cast or sweep. For a sweep that starts overlapping a collider the hit has
// distance 0, point zero and the normal opposite to the sweep direction.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's attached rigid body, if any
    Transform* transform = nullptr; // the rigid body's transform, else the collider's
};

} // namespace engine
