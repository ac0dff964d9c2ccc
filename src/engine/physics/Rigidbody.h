#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
struct Impl;
}

// A simulated body built from the colliders on its object and its children (down to the next
// rigid body). While kinematic its pose is driven by its transform (or MovePosition/MoveRotation)
// and forces, impulses and gravity do not move it. Angular quantities are in radians.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return massValue; }
    void SetMass(float value);
    // Linear drag: every physics step the velocity is multiplied by 1 / (1 + drag × dt).
    float drag() const { return dragValue; }
    void SetDrag(float value);
    // Angular drag: every physics step the angular velocity is multiplied by 1 / (1 + angularDrag × dt).
    float angularDrag() const { return angularDragValue; }
    void SetAngularDrag(float value);
    bool useGravity() const { return gravityOn; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return kinematic; }
    void SetIsKinematic(bool value);
    // Off: the body's colliders neither collide, trigger nor answer queries.
    bool detectCollisions() const { return detect; }
    void SetDetectCollisions(bool value);
    RigidbodyConstraints constraints() const { return constraintFlags; }
    void SetConstraints(RigidbodyConstraints value);
    RigidbodyInterpolation interpolation() const { return interpolationMode; }
    void SetInterpolation(RigidbodyInterpolation value) { interpolationMode = value; }
    CollisionDetectionMode collisionDetectionMode() const { return detectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);
    // Upper bound of the angular speed in radians per second (7 by default).
    float maxAngularVelocity() const { return maxAngular; }
    void SetMaxAngularVelocity(float value) { maxAngular = std::max(0.0f, value); }

    Vec3 velocity() const;
    void SetVelocity(Vec3 value);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 value);
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    // Centre of mass (from the colliders' volumes) in the body's rotated local frame, and in the world.
    Vec3 centerOfMass() const;
    Vec3 worldCenterOfMass() const;

    // The body's pose; setting it teleports body and transform at once.
    Vec3 position() const;
    void SetPosition(Vec3 value);
    Quat rotation() const;
    void SetRotation(Quat value);
    // Moves the body to the pose during the next physics step (a kinematic body pushes what it
    // meets on the way).
    void MovePosition(Vec3 target);
    void MoveRotation(Quat target);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SettlePending();
    friend class PhysicsWorld;
    void Teleported();
    friend struct physics_detail::Impl;
    float massValue = 1.0f;
    float dragValue = 0.0f;
    float angularDragValue = 0.05f;
    float maxAngular = 7.0f;
    bool gravityOn = true;
    bool kinematic = false;
    bool detect = true;
    RigidbodyConstraints constraintFlags = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolationMode = RigidbodyInterpolation::None;
    CollisionDetectionMode detectionMode = CollisionDetectionMode::Discrete;
    // Motion held while the body is not in a world yet.
    Vec3 pendingVelocity{0.0f};
    Vec3 pendingAngularVelocity{0.0f};
    PhysicsWorld* world = nullptr;
    physics_detail::BodyState* state = nullptr;
};

} // namespace engine
