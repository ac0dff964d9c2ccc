#pragma once
#include "engine/Math.h"
#include <array>

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};       // points from the other collider towards this one
    float separation = 0.0f; // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision callback is told about the other party of a contact.
struct Collision {
    static constexpr int MaxContacts = 4;

    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // the other collider's rigid body, if any
    Transform* transform = nullptr; // the other rigid body's transform, else the other collider's
    GameObject* gameObject = nullptr;
    Vec3 relativeVelocity{0.0f};    // the other's velocity minus this one's at the contact
    Vec3 impulse{0.0f};             // total impulse the solver applied this step
    std::array<ContactPoint, MaxContacts> contacts{};
    int contactCount = 0;

    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

} // namespace engine
