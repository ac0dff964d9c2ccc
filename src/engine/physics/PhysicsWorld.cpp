/*
 * Registers a scene's colliders and rigid bodies with a Bullet world and passes stepping and
 * syncing on to Impl. Each registered component gets a state record on the heap, and the two point
 * at each other until Remove or the world's destructor clears the component's side. Registering or
 * changing a component mainly raises dirty flags; the pending work is left to Impl::Flush, which
 * SyncTransforms runs before it pushes poses. Removal detaches from the simulation at once,
 * because the record is freed at the end of the same call.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include <algorithm>
#include <chrono>

namespace engine::physics_detail {

ColliderState::~ColliderState() = default;
BodyState::~BodyState() = default;

Impl::Impl(PhysicsWorld& w) : owner(w), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // World gravity stays zero because gravity is set body by body (see Rigidbody::SetUseGravity),
    // so that it can be switched off for one of them.
    world.setGravity(btVector3(0, 0, 0));
    world.getSolverInfo().m_numIterations = 10;
    // Static objects keep their bounds until moved: SyncPoses updates those it moves.
    world.setForceUpdateAllAabbs(false);
    seenMatrix = Physics::LayerMatrixVersion();
    seenLayerChanges = GameObject::LayerChanges();
}

// Bullet's world holds plain pointers and does not own its objects, so whatever is still in it
// must come out before the records free them.
Impl::~Impl() {
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& c : colliders)
        if (c->inWorld) world.removeCollisionObject(c->object.get());
}

} // namespace engine::physics_detail

namespace engine {

using physics_detail::BodyState;
using physics_detail::ColliderState;
using physics_detail::Impl;

// The comma expression makes InstallPhysicsMemory run before Impl, and with it the Bullet world,
// is constructed.
PhysicsWorld::PhysicsWorld(Scene& scene)
    : owner(scene), impl((physics_detail::InstallPhysicsMemory(), std::make_unique<Impl>(*this))) {}

// Components may outlive the world. With their pointers cleared, a later OnDisable or destructor
// of a Rigidbody finds no world and does nothing.
PhysicsWorld::~PhysicsWorld() {
    for (auto& c : impl->colliders) c->collider->state = nullptr, c->collider->world = nullptr;
    for (auto& b : impl->bodies) b->rb->state = nullptr, b->rb->world = nullptr;
}

int PhysicsWorld::ColliderCount() const { return static_cast<int>(impl->colliders.size()); }
int PhysicsWorld::BodyCount() const { return static_cast<int>(impl->bodies.size()); }

double PhysicsWorld::CallbackSeconds() const { return impl->callbackSeconds; }

uint32_t PhysicsWorld::ColliderLayersUnder(const Transform* root) const {
    if (!root) return 0;
    LayersUnderMemo& m = layersUnder;
    // The memo holds only while the root and all three change counters match; a new influence on
    // the mask needs its own counter here.
    if (m.valid && m.root == root && m.hierarchy == Transform::HierarchyChanges() &&
        m.layers == GameObject::LayerChanges() && m.colliders == colliderChanges)
        return m.mask;
    uint32_t mask = 0;
    // Colliders on layers 3 and 8 give 8 + 256 = 264. The & 31 keeps the shift within the 32-bit
    // mask.
    for (const auto& c : impl->colliders)
        if (c->collider && c->collider->transform()->IsChildOf(root)) mask |= 1u << (c->collider->gameObject()->layer() & 31);
    m = {root, Transform::HierarchyChanges(), GameObject::LayerChanges(), colliderChanges, mask, true};
    return mask;
}

void PhysicsWorld::FixedStep(float dt) {
    if (dt <= 0.0f) return;
    auto start = std::chrono::steady_clock::now();
    impl->Step(dt);
    ++steps;
    stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PhysicsWorld::AfterFixedSteps(float alpha) { impl->AfterFixedSteps(alpha); }

// The pose is restored only if the transform's key still equals the one stored for the body; on a
// mismatch the transform is left as it stands.
void PhysicsWorld::Settle(Rigidbody* rb) {
    BodyState* b = rb->state;
    if (!b || !b->inWorld || owner.IsClearing() || !Impl::OffPhysicsPose(b)) return;
    if (physics_detail::ChainKey(rb->transform(), nullptr) == b->poseKey) impl->ShowPhysicsPose(b);
}

void PhysicsWorld::SyncTransforms() {
    impl->Flush();
    impl->SyncPoses();
}

void PhysicsWorld::Add(Collider* c) {
    if (c->state) return;
    auto cs = std::make_unique<ColliderState>();
    cs->collider = c;
    cs->layer = c->gameObject()->layer();
    // The plain pointer stays valid when the vector grows, since only the unique_ptr moves and not
    // the record.
    c->state = cs.get();
    c->world = this;
    ++colliderChanges;
    impl->colliders.push_back(std::move(cs));
    impl->attachDirty = true;
    impl->shapesDirty = true;
}

void PhysicsWorld::Remove(Collider* c) {
    ColliderState* cs = c->state;
    if (!cs) return;
    impl->ForgetPairs(c);
    impl->RemoveObject(cs);
    if (cs->body) {
        cs->body->compoundDirty = true;
        impl->bodiesDirty = true;
    }
    // The lists of each body are searched, not just those of cs->body, so that none keeps a
    // pointer to the record freed below.
    for (auto& b : impl->bodies) {
        auto& p = b->parts;
        p.erase(std::remove(p.begin(), p.end(), cs), p.end());
        auto& t = b->triggers;
        t.erase(std::remove(t.begin(), t.end(), cs), t.end());
    }
    if (cs->body && cs->body->inWorld) {
        // The compound still points at this shape: take the body out until it is rebuilt.
        impl->RemoveBody(cs->body);
    }
    c->state = nullptr;
    c->world = nullptr;
    ++colliderChanges;
    auto& v = impl->colliders;
    // This frees cs, so it has to come after its last use.
    v.erase(std::remove_if(v.begin(), v.end(), [cs](const auto& p) { return p.get() == cs; }), v.end());
}

void PhysicsWorld::Add(Rigidbody* rb) {
    if (rb->state) return;
    auto b = std::make_unique<BodyState>();
    b->rb = rb;
    // Bullet needs a shape from the start; this tiny sphere stands in until the compound is built
    // from the colliders.
    b->placeholder = std::make_unique<btSphereShape>(0.01f);
    // Bullet treats mass 0 as static, hence the floor: a mass of 0.00001 enters as 0.0001.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb->mass(), 1e-4f), nullptr, b->placeholder.get());
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(physics_detail::BodyObject);
    const Transform* t = rb->transform();
    b->body->setWorldTransform(Impl::BodyPose(b.get(), t->position(), t->rotation()));
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    Impl::ResetHistory(b.get());
    // Velocities set before registration, or saved by Remove when the body was last disabled, take
    // effect here.
    b->body->setLinearVelocity(physics_detail::Bt(rb->pendingVelocity));
    b->body->setAngularVelocity(physics_detail::Bt(rb->pendingAngularVelocity));
    b->poseKey = physics_detail::ChainKey(t, nullptr);
    rb->state = b.get();
    rb->world = this;
    impl->bodies.push_back(std::move(b));
    impl->attachDirty = true;
}

void PhysicsWorld::Remove(Rigidbody* rb) {
    BodyState* b = rb->state;
    if (!b) return;
    // Saved before the body goes, so that disabling and enabling again keeps its motion.
    rb->pendingVelocity = physics_detail::Gl(b->body->getLinearVelocity());
    rb->pendingAngularVelocity = physics_detail::Gl(b->body->getAngularVelocity());
    impl->RemoveBody(b);
    // The colliders stay registered without a body. Their objects leave the simulation and are
    // marked dirty, and attachDirty below asks for a new attachment.
    for (auto& c : impl->colliders) {
        if (c->body != b) continue;
        impl->RemoveObject(c.get());
        c->body = nullptr;
        c->childIndex = -1;
        c->shapeDirty = true;
        impl->shapesDirty = true;
    }
    rb->state = nullptr;
    rb->world = nullptr;
    auto& v = impl->bodies;
    v.erase(std::remove_if(v.begin(), v.end(), [b](const auto& p) { return p.get() == b; }), v.end());
    impl->attachDirty = true;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    if (!c->state) return;
    c->state->shapeDirty = true;
    impl->shapesDirty = true;
    // The body's compound contains this shape, so it has to be rebuilt along with it.
    if (c->state->body) {
        c->state->body->compoundDirty = true;
        impl->bodiesDirty = true;
    }
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    if (rb->state) {
        rb->state->compoundDirty = true;
        impl->bodiesDirty = true;
    }
}

} // namespace engine
