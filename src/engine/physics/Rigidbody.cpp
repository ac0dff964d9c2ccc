/*
 * Gives game code control of one simulated body, working on the Bullet body while the component is
 * registered and on stored values otherwise. OnEnable registers it with the scene's PhysicsWorld,
 * which sets world and state; both are null again after removal, so methods test them first.
 * Velocities set without a body wait in the pending fields until registration. Some setters act on
 * Bullet directly, while others only mark the body as changed for the next flush. Forces and
 * impulses are dropped for kinematic bodies.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include <btBulletDynamicsCommon.h>

namespace engine {

namespace {
btVector3 Bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
Vec3 Gl(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
// GLM's quaternion constructor takes w first, whereas Bullet's takes it last.
Quat Gl(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
Vec3 Mul(const btVector3& a, Vec3 b) { return Vec3(a.x() * b.x, a.y() * b.y, a.z() * b.z); }
// Null while the body is not registered; callers use that to fall back to the stored values or the
// transform.
btRigidBody* BodyOf(const physics_detail::BodyState* s) { return s ? s->body.get() : nullptr; }
} // namespace


// Covers destruction while still registered. After an earlier Remove, or once the world itself is
// gone, the pointer is null and nothing happens.
Rigidbody::~Rigidbody() {
    if (world) world->Remove(this);
}

void Rigidbody::OnEnable() { scene()->System<PhysicsWorld>().Add(this); }

void Rigidbody::OnDisable() {
    if (!world) return;
    // Settle has to come first: it reads the state that Remove clears, and leaves the transform on
    // the physics pose instead of a blended one.
    world->Settle(this);
    world->Remove(this);
}

void Rigidbody::OnDestroy() {
    if (world) world->Remove(this);
}

void Rigidbody::SetMass(float value) {
    // Keeps the mass above zero, which Bullet would take for a static body: SetMass(0) stores
    // 1e-7.
    massValue = std::max(value, 1e-7f);
    if (world) world->BodyChanged(this);
}

// A negative drag would speed the body up: with −1 and a step of 0.02 the factor 1 / (1 + drag ×
// dt) would be about 1.02.
void Rigidbody::SetDrag(float value) { dragValue = std::max(0.0f, value); }
void Rigidbody::SetAngularDrag(float value) { angularDragValue = std::max(0.0f, value); }

void Rigidbody::SetUseGravity(bool value) {
    gravityOn = value;
    if (btRigidBody* b = BodyOf(state)) {
        if (!kinematic) b->setGravity(value ? Bt(Engine::Gravity()) : btVector3(0, 0, 0));
        // A sleeping body would otherwise not react to the change, for example hang in the air
        // after gravity is switched on.
        b->activate(true);
    }
}

void Rigidbody::SetIsKinematic(bool value) {
    if (kinematic == value) return;
    kinematic = value;
    if (state) {
        // Drops targets requested under the old mode, so that they are not carried out under the
        // new one.
        state->moveTarget = state->rotateTarget = false;
        world->BodyChanged(this);
    }
}

void Rigidbody::SetDetectCollisions(bool value) {
    if (detect == value) return;
    detect = value;
    if (world) world->BodyChanged(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraintFlags = value;
    if (btRigidBody* b = BodyOf(state)) {
        auto f = value;
        // Bullet scales motion per axis by these factors. FreezePosition with FreezeRotationY
        // gives linear (0, 0, 0) and angular (1, 0, 1).
        b->setLinearFactor(btVector3(HasFlag(f, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                                     HasFlag(f, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                                     HasFlag(f, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f));
        b->setAngularFactor(btVector3(HasFlag(f, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                                      HasFlag(f, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                                      HasFlag(f, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f));
        // The factors do not touch velocity the body already has, so it is masked here: with X
        // frozen, a velocity of (3, 2, 0) becomes (0, 2, 0).
        Vec3 w = Mul(b->getAngularFactor(), Gl(b->getAngularVelocity()));
        b->setAngularVelocity(Bt(w));
        b->setLinearVelocity(Bt(Mul(b->getLinearFactor(), Gl(b->getLinearVelocity()))));
        b->updateInertiaTensor();
    }
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    if (detectionMode == value) return;
    detectionMode = value;
    if (world) world->BodyChanged(this);
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = BodyOf(state)) return Gl(b->getLinearVelocity());
    return pendingVelocity;
}

void Rigidbody::SetVelocity(Vec3 value) {
    if (btRigidBody* b = BodyOf(state)) {
        // Bullet stores the velocity as given, so frozen axes have to be masked by hand.
        b->setLinearVelocity(Bt(Mul(b->getLinearFactor(), value)));
        // Only a nonzero velocity wakes the body; setting zero on a sleeping one lets it sleep on.
        if (!kinematic && VecMath::SqrMagnitude(value) > 0.0f) b->activate(true);
    } else {
        pendingVelocity = value;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = BodyOf(state)) return Gl(b->getAngularVelocity());
    return pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(Vec3 value) {
    if (btRigidBody* b = BodyOf(state)) {
        b->setAngularVelocity(Bt(Mul(b->getAngularFactor(), value)));
        if (!kinematic && VecMath::SqrMagnitude(value) > 0.0f) b->activate(true);
    } else {
        pendingAngularVelocity = value;
    }
}

// Adds the spin's share, angular velocity × offset, to the linear velocity. With (0, 0, 2) rad/s
// and an offset of (1, 0, 0) that share is (0, 2, 0). The offset is in world axes, taken from the
// centre of mass, or from the transform's position when there is no body.
Vec3 Rigidbody::GetPointVelocity(Vec3 p) const {
    if (btRigidBody* b = BodyOf(state)) return Gl(b->getVelocityInLocalPoint(Bt(p) - b->getCenterOfMassPosition()));
    return pendingVelocity + glm::cross(pendingAngularVelocity, p - transform()->position());
}

// Bullet's origin is the centre of mass, so the rotated offset is taken off again. An unrotated
// body with its origin at (0, 5, 0) and centerOfMass (0, 1, 0) has position (0, 4, 0).
Vec3 Rigidbody::position() const {
    if (btRigidBody* b = BodyOf(state))
        return Gl(b->getWorldTransform().getOrigin()) - Gl(b->getWorldTransform().getRotation()) * state->centerOfMass;
    return transform()->position();
}

Vec3 Rigidbody::centerOfMass() const { return state ? state->centerOfMass : Vec3(0.0f); }

Vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = BodyOf(state)) return Gl(b->getWorldTransform().getOrigin());
    return transform()->position();
}

Quat Rigidbody::rotation() const {
    if (btRigidBody* b = BodyOf(state)) return Gl(b->getWorldTransform().getRotation());
    return transform()->rotation();
}

void Rigidbody::SetPosition(Vec3 value) {
    transform()->SetPosition(value);
    Teleported();
}

void Rigidbody::SetRotation(Quat value) {
    transform()->SetRotation(value);
    Teleported();
}

// Syncs the whole world, not just this body, so that queries right afterwards see the new pose.
// Bullet derives a kinematic body's velocity from its interpolation transform, so that is moved
// too; otherwise the jump would count as a very fast move.
void Rigidbody::Teleported() {
    if (!world) return;
    world->SyncTransforms();
    if (btRigidBody* b = BodyOf(state)) b->setInterpolationWorldTransform(b->getWorldTransform());
}

// With a body this only records the target for the next physics step, and a second call before
// then replaces the first. Without one the transform moves immediately.
void Rigidbody::MovePosition(Vec3 target) {
    if (!state) {
        transform()->SetPosition(target);
        return;
    }
    state->moveTarget = true;
    state->targetPosition = target;
}

void Rigidbody::MoveRotation(Quat target) {
    if (!state) {
        transform()->SetRotation(target);
        return;
    }
    state->rotateTarget = true;
    state->targetRotation = glm::normalize(target);
}

void Rigidbody::SettlePending() {
    // A body made or changed this frame gets its mass before it is pushed: an impulse given in
    // its first frame would otherwise move it as if it weighed 1.
    if (state && state->compoundDirty && world) world->impl->Flush();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    SettlePending();
    btRigidBody* b = BodyOf(state);
    if (!b || kinematic) return;
    // Bullet divides forces and impulses by the mass, so the modes that ignore mass multiply by it
    // first. VelocityChange of 3 on a mass of 2 becomes an impulse of 6, which changes the
    // velocity by 3.
    float m = massValue;
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(Bt(force)); break;
    case ForceMode::Acceleration: b->applyCentralForce(Bt(force * m)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(Bt(force)); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(Bt(force * m)); break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* b = BodyOf(state);
    if (!b || kinematic) return;
    switch (mode) {
    case ForceMode::Force: b->applyTorque(Bt(torque)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(Bt(torque)); break;
    // The inertia-free modes change the angular velocity directly (the acceleration over one step).
    case ForceMode::Acceleration:
        // Writing the velocity directly bypasses the rotation locks, hence the factor. A torque of
        // 10 with a step of 0.02 s adds 0.2 rad/s on a free axis.
        b->setAngularVelocity(b->getAngularVelocity() + Bt(Mul(b->getAngularFactor(), torque * Time::FixedDeltaTime)));
        break;
    case ForceMode::VelocityChange:
        b->setAngularVelocity(b->getAngularVelocity() + Bt(Mul(b->getAngularFactor(), torque)));
        break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode) {
    SettlePending();
    btRigidBody* b = BodyOf(state);
    if (!b || kinematic) return;
    // The lever arm from the centre of mass, in world axes. A force whose line passes through that
    // centre causes no spin.
    btVector3 rel = Bt(worldPosition) - b->getCenterOfMassPosition();
    float m = massValue;
    switch (mode) {
    case ForceMode::Force: b->applyForce(Bt(force), rel); break;
    case ForceMode::Acceleration: b->applyForce(Bt(force * m), rel); break;
    case ForceMode::Impulse: b->applyImpulse(Bt(force), rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(Bt(force * m), rel); break;
    }
    b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = BodyOf(state);
    // A body that Bullet merely wants to deactivate still counts as awake, and a kinematic or
    // unregistered one never sleeps.
    return b && !kinematic && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    btRigidBody* b = BodyOf(state);
    if (!b || kinematic) return;
    // The velocities are cleared so that the body does not resume its old motion when it wakes.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = BodyOf(state); b && !kinematic) b->activate(true);
}

} // namespace engine
