/*
 * Turns colliders and rigid bodies into Bullet objects and keeps them and the engine's transforms
 * in agreement around each step. Step runs Flush for structural changes, then SyncPoses to carry
 * transform moves into Bullet, then the simulation, and finally writes the results back before
 * contacts are collected and dispatched. Dirty flags decide what Flush rebuilds, while stored
 * ChainKey values separate a move by code from a pose written here, so whatever writes a body's
 * transform must store the new key too. AfterFixedSteps later shows blended poses on the
 * transforms and leaves the Bullet bodies at their physics poses.
 */
#include "engine/physics/PhysicsInternal.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <algorithm>
#include <chrono>

namespace engine::physics_detail {

namespace {

constexpr float Friction = 0.6f;

// Weights a part when RebuildBody averages the centre of mass. The scaling rules match BuildShape:
// a sphere takes the largest axis, a capsule the larger of its two cross axes. A capsule with
// radius 0.5, height 2 and scale 1 has a cylinder of height 1, so about 0.785 + 0.524 = 1.309.
// Meshes yield 0.
float Volume(const Collider* c, Vec3 scale) {
    Vec3 s = glm::abs(scale);
    switch (c->shape()) {
    case Collider::Shape::Box: {
        Vec3 d = static_cast<const BoxCollider*>(c)->size() * s;
        return d.x * d.y * d.z;
    }
    case Collider::Shape::Sphere: {
        float r = static_cast<const SphereCollider*>(c)->radius() * std::max(s.x, std::max(s.y, s.z));
        return 4.18879f * r * r * r;
    }
    case Collider::Shape::Capsule: {
        auto* cap = static_cast<const CapsuleCollider*>(c);
        int a = cap->direction();
        float r = cap->radius() * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
        float h = std::max(cap->height() * s[a] - 2.0f * r, 0.0f);
        return 3.14159f * r * r * h + 4.18879f * r * r * r;
    }
    case Collider::Shape::Mesh: break;
    }
    return 0.0f;
}

// Compares signed scales, so mirroring an axis from 1 to -1 counts as a change even though most
// shapes are built from absolute values.
bool SameScale(Vec3 a, Vec3 b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-5f))); }

} // namespace

// Searches from the collider's own object upwards and takes the nearest Rigidbody that has a
// simulation state; one without a state is passed over. Mesh colliders get no body, so they stay
// standalone even below a Rigidbody.
BodyState* Impl::FindBody(const Collider* c) const {
    if (c->shape() == Collider::Shape::Mesh) return nullptr;
    for (const GameObject* g = c->gameObject(); g; g = g->ParentObject())
        if (Rigidbody* rb = g->GetComponent<Rigidbody>())
            if (rb->state) return rb->state;
    return nullptr;
}

// Replaces the shape for the current world scale. The collision object or compound still points at
// the old shape afterwards, so the caller has to follow with BuildObject or RebuildBody before the
// next step.
void Impl::BuildShape(ColliderState* cs) {
    Collider* c = cs->collider;
    Vec3 s = glm::abs(c->WorldScale());
    // Keeps the signed scale: ShapePose multiplies the centre offset by it, and SameScale later
    // compares against it.
    cs->builtScale = c->WorldScale();
    cs->shape.reset();
    cs->meshArray.reset();
    cs->meshBase.reset();
    switch (c->shape()) {
    case Collider::Shape::Box: {
        Vec3 half = glm::max(static_cast<BoxCollider*>(c)->size() * s * 0.5f, Vec3(0.001f));
        auto box = std::make_unique<btBoxShape>(Bt(half));
        // Bullet's box extents include the margin, so it is capped at the smallest half extent. A
        // plate with half extents (1, 0.004, 1) gets a margin of 0.004 instead of 0.01.
        box->setMargin(std::min(0.01f, std::min(half.x, std::min(half.y, half.z))));
        cs->shape = std::move(box);
        break;
    }
    case Collider::Shape::Sphere: {
        float r = static_cast<SphereCollider*>(c)->radius() * std::max(s.x, std::max(s.y, s.z));
        cs->shape = std::make_unique<btSphereShape>(std::max(r, 0.001f));
        break;
    }
    case Collider::Shape::Capsule: {
        auto* cap = static_cast<CapsuleCollider*>(c);
        int axis = cap->direction();
        float along = s[axis];
        float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(cap->radius() * across, 0.001f);
        // Bullet's capsule height leaves out the two caps, whereas the collider's height includes
        // them: height 2 with radius 0.5 gives 1. A height below the diameter clamps to 0 and
        // leaves a sphere.
        float h = std::max(cap->height() * along - 2.0f * r, 0.0f);
        if (axis == 0) cs->shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 2) cs->shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else cs->shape = std::make_unique<btCapsuleShape>(r, h);
        break;
    }
    case Collider::Shape::Mesh: {
        auto* mesh = static_cast<MeshCollider*>(c);
        const auto& v = mesh->vertices();
        const auto& idx = mesh->indices();
        // Without a full triangle or any vertices the shape stays null, and BuildObject then keeps
        // the collider out of the world.
        if (idx.size() < 3 || v.empty()) break;
        cs->meshVertices.clear();
        // Bullet reads vertices and indices through the pointers passed below and makes no copy.
        // These vectors must therefore live as long as the shape and must not be resized while it
        // is in use.
        for (Vec3 p : v) cs->meshVertices.insert(cs->meshVertices.end(), {p.x, p.y, p.z});
        cs->meshIndices = idx;
        cs->meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(idx.size() / 3), cs->meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(v.size()), cs->meshVertices.data(), 3 * static_cast<int>(sizeof(float)));
        cs->meshBase = std::make_unique<btBvhTriangleMeshShape>(cs->meshArray.get(), true);
        // The triangle tree is built from unscaled vertices, and the wrapper applies the signed
        // scale, so mirrored meshes keep their mirroring.
        cs->shape = std::make_unique<btScaledBvhTriangleMeshShape>(cs->meshBase.get(), Bt(c->WorldScale()));
        break;
    }
    }
    if (cs->shape) cs->shape->setUserPointer(cs);
    cs->shapeDirty = false;
}

void Impl::RemoveObject(ColliderState* cs) {
    if (cs->inWorld) world.removeCollisionObject(cs->object.get());
    cs->inWorld = false;
}

void Impl::BuildObject(ColliderState* cs) {
    // Taken out of the world first, because shape and flags change below and Bullet files an
    // object by them when it is added.
    RemoveObject(cs);
    if (!cs->shape) return;
    if (!cs->object) cs->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = cs->object.get();
    o->setCollisionShape(cs->shape.get());
    o->setUserPointer(cs);
    o->setUserIndex(ColliderObject);
    o->setFriction(Friction);
    // The old role bits are cleared first, otherwise a collider that stopped being a trigger or
    // changed its body would keep its former role.
    int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (cs->collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= cs->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    PlaceObject(cs);
    world.addCollisionObject(o, 1, -1);
    // Bullet skips a pair when both objects are inactive. Sleeping statics therefore cost nothing
    // against sleeping bodies, while a trigger that belongs to a body stays awake and keeps being
    // tested.
    o->forceActivationState(cs->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    cs->inWorld = true;
    cs->poseKey = ChainKey(cs->collider->transform(), nullptr);
}

// Uses builtScale rather than the current scale, so the centre offset fits the shape that was
// actually built. The interpolation transform is set as well, so the placement does not read as
// motion.
void Impl::PlaceObject(ColliderState* cs) {
    Vec3 p;
    Quat r;
    ShapePose(cs->collider, cs->builtScale, p, r);
    cs->object->setWorldTransform(BtPose(p, r));
    cs->object->setInterpolationWorldTransform(BtPose(p, r));
}

void Impl::RemoveBody(BodyState* b) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = false;
}

// Undoes the body's rotation and translation but not its scale. With an unrotated body at (10, 0,
// 0), a shape frame at (10, 1, 0) becomes (0, 1, 0).
void Impl::PartPose(BodyState* b, ColliderState* cs, Vec3& pos, Quat& rot) {
    Vec3 p;
    Quat r;
    ShapePose(cs->collider, cs->builtScale, p, r);
    const Transform* t = b->rb->transform();
    Quat inv = glm::inverse(t->rotation());
    pos = inv * (p - t->position());
    rot = inv * r;
}

// Shifts the part by the centre of mass, since the compound's origin sits there and not at the
// body's transform.
void Impl::ChildPose(BodyState* b, ColliderState* cs, btTransform& out) {
    Vec3 p;
    Quat r;
    PartPose(b, cs, p, r);
    out = BtPose(p - b->centerOfMass, r);
}

// Collects the body's parts and triggers again and builds a new compound around a new centre of
// mass. The body's poseKey is left alone, so a move by code that has not been synced yet is still
// noticed by SyncBody.
void Impl::RebuildBody(BodyState* b) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    const Transform* t = rb->transform();
    // The body is rebuilt where its transform stands, unless that only shows a blend.
    Vec3 basePosition = t->position();
    Quat baseRotation = t->rotation();
    // Must run before centerOfMass changes below: the simulated pose can be converted back to a
    // transform pose only with the centre it was built with.
    if (b->inWorld && OffPhysicsPose(b) && ChainKey(t, nullptr) == b->poseKey)
        TransformPose(b, body->getWorldTransform(), basePosition, baseRotation);
    RemoveBody(b);
    b->parts.clear();
    b->triggers.clear();
    for (auto& c : colliders) {
        if (c->body != b) continue;
        if (c->collider->isTrigger()) b->triggers.push_back(c.get());
        else if (c->shape) b->parts.push_back(c.get());
    }
    b->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->parts.size()));
    Vec3 com(0.0f);
    float total = 0.0f;
    for (ColliderState* p : b->parts) {
        Vec3 pos;
        Quat rot;
        PartPose(b, p, pos, rot);
        // The floor keeps the total above zero as soon as there is one part, so flat or zero-sized
        // colliders cannot cause a division by zero.
        float v = std::max(Volume(p->collider, p->builtScale), 1e-9f);
        com += pos * v;
        total += v;
    }
    // Volume-weighted mean: a part of volume 1 at x = 0 and one of volume 2 at x = 3 put the
    // centre at x = 2.
    b->centerOfMass = total > 0.0f ? com / total : Vec3(0.0f);
    body->setWorldTransform(BodyPose(b, basePosition, baseRotation));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    for (size_t i = 0; i < b->parts.size(); ++i) {
        btTransform local;
        ChildPose(b, b->parts[i], local);
        b->compound->addChildShape(local, b->parts[i]->shape.get());
        // Bullet reports contacts on a compound by child index, and ColliderOf looks that index up
        // in parts, so both must keep the same order.
        b->parts[i]->childIndex = static_cast<int>(i);
        b->parts[i]->localKey = ChainKey(b->parts[i]->collider->transform(), t);
    }
    // A body without solid parts still needs a shape in Bullet. The shape has to be set before
    // ApplySettings, which derives inertia and sweep radius from it.
    body->setCollisionShape(b->parts.empty() ? b->placeholder.get() : static_cast<btCollisionShape*>(b->compound.get()));
    ApplySettings(b);
    world.addRigidBody(body, 1, -1);
    gravityStale = true; // adding a body gives it the world's (zero) gravity
    // Bullet treats a massless body as static and puts it to sleep on adding, so a kinematic one
    // is forced awake after the add.
    if (rb->isKinematic()) body->forceActivationState(DISABLE_DEACTIVATION);
    b->inWorld = true;
    b->compoundDirty = false;
    for (ColliderState* trig : b->triggers) BuildObject(trig);
}

void Impl::ApplySettings(BodyState* b) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    // Read before the flags are written, because it detects the switch from kinematic to dynamic
    // below.
    bool wasKinematic = body->isKinematicObject();
    if (rb->isKinematic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Flags go in before setMassProps, which updates the static bit itself. Writing the saved
        // flags afterwards would bring the old bit back.
        body->setCollisionFlags(flags);
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        body->setCollisionFlags(flags);
        // A mass of 0 would make the body static in Bullet, so a dynamic body keeps a tiny
        // positive one.
        float m = std::max(rb->mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        body->getCollisionShape()->calculateLocalInertia(m, inertia);
        body->setMassProps(m, inertia);
        if (wasKinematic) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            // A kinematic body carries DISABLE_DEACTIVATION, which the ordinary setter and
            // activate do not override, so the state has to be forced for the body to be able to
            // sleep again.
            body->forceActivationState(ACTIVE_TAG);
            body->activate(true);
        }
    }
    body->updateInertiaTensor();
    auto f = rb->constraints();
    body->setLinearFactor(btVector3(HasFlag(f, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                                    HasFlag(f, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                                    HasFlag(f, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f));
    body->setAngularFactor(btVector3(HasFlag(f, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                                     HasFlag(f, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                                     HasFlag(f, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f));
    // Bullet's damping stays off because Step applies drag itself; both together would slow the
    // body twice.
    body->setDamping(0.0f, 0.0f);
    body->setFriction(Friction);
    body->setSleepingThresholds(0.15f, 0.15f);
    if (rb->collisionDetectionMode() != CollisionDetectionMode::Discrete) {
        btVector3 lo, hi;
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = (hi - lo) * 0.5f;
        // The smallest half extent sets the limits: 0.1 gives a motion threshold of 0.05 and a
        // swept radius of 0.08. The floor keeps the threshold above zero, which would switch
        // continuous detection off.
        float r = std::max(0.005f, std::min(e.x(), std::min(e.y(), e.z())));
        body->setCcdMotionThreshold(r * 0.5f);
        body->setCcdSweptSphereRadius(r * 0.8f);
    } else {
        body->setCcdMotionThreshold(0.0f);
    }
    // Has to follow setMassProps, since Bullet stores gravity as a force computed from the current
    // mass.
    if (!rb->isKinematic()) body->setGravity(rb->useGravity() ? Bt(Engine::Gravity()) : btVector3(0, 0, 0));
}

// The stages run in a fixed order because each one marks work for a later one: attachment changes
// dirty shapes, and shape and layer changes dirty compounds, which are rebuilt last and once per
// body.
void Impl::Flush() {
    if (seenMatrix != Physics::LayerMatrixVersion()) {
        seenMatrix = Physics::LayerMatrixVersion();
        ReaddAll();
    }
    if (attachDirty) {
        attachDirty = false;
        bodiesDirty = true;
        for (auto& c : colliders) {
            BodyState* b = FindBody(c->collider);
            if (b == c->body) continue;
            // Both the body losing the collider and the one gaining it need a new compound and
            // centre of mass.
            if (c->body) c->body->compoundDirty = true;
            if (b) b->compoundDirty = true;
            c->body = b;
            c->childIndex = -1;
            c->shapeDirty = true;
            shapesDirty = true;
        }
    }
    if (shapesDirty) {
        shapesDirty = false;
        bodiesDirty = true;
        for (auto& c : colliders) {
            if (!c->shapeDirty) continue;
            BuildShape(c.get());
            if (c->body) {
                c->body->compoundDirty = true;
                // A collider of a body gives up its standalone object here. If it is a trigger,
                // RebuildBody adds the object again through BuildObject.
                RemoveObject(c.get());
            } else {
                BuildObject(c.get());
            }
        }
    }
    if (seenLayerChanges != GameObject::LayerChanges()) {
        seenLayerChanges = GameObject::LayerChanges();
        for (auto& c : colliders) {
            int layer = c->collider->gameObject()->layer();
            if (layer == c->layer) continue;
            c->layer = layer;
            if (c->body) {
                c->body->compoundDirty = true;
                bodiesDirty = true;
            } else if (c->inWorld) {
                Readd(c.get());
            }
        }
    }
    if (!bodiesDirty) return;
    bodiesDirty = false;
    for (auto& b : bodies)
        if (b->compoundDirty) RebuildBody(b.get());
}

void Impl::SyncPoses() {
    // Read before the sync, so transform writes made during it still count as changes next time.
    const uint64_t transformChanges = Transform::Changes();
    if (!staticsPlaced || transformChanges != placedTransformChanges) PlaceMovedStatics();
    placedTransformChanges = transformChanges;
    staticsPlaced = true;
    for (auto& bp : bodies)
        if (bp->inWorld) SyncBody(bp.get());
    // SyncBody may have found rescaled parts; rebuilding them now means the step does not run with
    // outdated shapes.
    if (shapesDirty) Flush();
}

void Impl::PlaceMovedStatics() {
    for (auto& c : colliders) {
        if (c->body || !c->inWorld) continue;
        uint64_t key = ChainKey(c->collider->transform(), nullptr);
        if (key == c->poseKey) continue;
        c->poseKey = key;
        if (!SameScale(c->collider->WorldScale(), c->builtScale)) {
            BuildShape(c.get());
            BuildObject(c.get());
            // BuildObject has already placed and re-added the object, so the cheaper update below
            // is for moves without a scale change.
            continue;
        }
        PlaceObject(c.get());
        world.updateSingleAabb(c->object.get());
    }
}

// Carries a transform moved by code into Bullet, applies pending move targets and then updates
// parts and triggers. Kinematic targets stay set, because Step reads them after the simulation;
// dynamic ones are consumed here.
void Impl::SyncBody(BodyState* b) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    const Transform* t = rb->transform();
    uint64_t key = ChainKey(t, nullptr);
    bool moved = key != b->poseKey;
    b->poseKey = key;
    if (moved) {
        b->blendShown = b->carried = false; // a move by code replaces whatever was shown
    } else if (b->blendShown && !Interpolates(b)) {
        ShowPhysicsPose(b); // interpolation was turned off (or the body went kinematic)
    }
    if (rb->isKinematic()) {
        if (b->moveTarget || b->rotateTarget) {
            body->setWorldTransform(TargetPose(b, moved));
        } else if (moved) {
            btTransform tr = BodyPose(b, t->position(), t->rotation());
            float jump = (tr.getOrigin() - body->getWorldTransform().getOrigin()).length();
            body->setWorldTransform(tr);
            // Bullet derives a kinematic body's velocity from the gap between its interpolation
            // and world transforms. A shift of 0.5 keeps that gap and pushes what it meets, while
            // one of 3 closes it and imparts no velocity.
            if (jump > 1.0f) body->setInterpolationWorldTransform(tr); // a teleport, not a sweep
        }
    } else {
        if (b->moveTarget || b->rotateTarget) {
            btTransform tr = TargetPose(b, moved);
            body->setWorldTransform(tr);
            body->setInterpolationWorldTransform(tr);
            body->activate(true);
            b->moveTarget = b->rotateTarget = false;
        } else if (moved) {
            btTransform tr = BodyPose(b, t->position(), t->rotation());
            body->setWorldTransform(tr);
            body->setInterpolationWorldTransform(tr);
            body->activate(true);
        }
    }
    if (moved) ResetHistory(b); // a teleport: nothing blends across it
    if (moved || b->moveTarget || b->rotateTarget) world.updateSingleAabb(body);
    bool partsMoved = false;
    for (size_t i = 0; i < b->parts.size(); ++i) {
        ColliderState* p = b->parts[i];
        // The chain stops below the body, so moving the body itself does not count as moving its
        // parts.
        uint64_t lk = ChainKey(p->collider->transform(), t);
        if (lk == p->localKey) continue;
        p->localKey = lk;
        if (!SameScale(p->collider->WorldScale(), p->builtScale)) {
            p->shapeDirty = true;
            shapesDirty = true;
            continue;
        }
        btTransform local;
        ChildPose(b, p, local);
        // The child moves around the existing centre of mass; centre and inertia keep their values
        // until the next RebuildBody.
        b->compound->updateChildTransform(static_cast<int>(i), local, true);
        partsMoved = true;
    }
    // A sleeping body's bounds are not refreshed by the step.
    if (partsMoved) world.updateSingleAabb(body);
    FollowTriggers(b);
}

btTransform Impl::TargetPose(const BodyState* b, bool transformMoved) {
    Vec3 pos;
    Quat rot;
    if (transformMoved) {
        pos = b->rb->transform()->position();
        rot = b->rb->transform()->rotation();
    } else {
        TransformPose(b, b->body->getWorldTransform(), pos, rot);
    }
    if (b->moveTarget) pos = b->targetPosition;
    if (b->rotateTarget) rot = b->targetRotation;
    return BodyPose(b, pos, rot);
}

void Impl::FollowTriggers(BodyState* b) {
    for (ColliderState* trig : b->triggers) {
        if (!trig->inWorld) continue;
        if (OffPhysicsPose(b)) PlaceByPhysicsPose(b, trig);
        else PlaceObject(trig);
        world.updateSingleAabb(trig->object.get());
    }
}

// For example, if the transform is shown at x = 4.5 with the trigger at 5.5 and the body stands at
// 5, the trigger goes to 6 and not to the blended place.
void Impl::PlaceByPhysicsPose(const BodyState* b, ColliderState* trig) {
    Vec3 p;
    Quat r;
    ShapePose(trig->collider, trig->builtScale, p, r);
    const Transform* t = b->rb->transform();
    Quat inv = glm::inverse(t->rotation());
    Vec3 localPos = inv * (p - t->position());
    Quat localRot = inv * r;
    Vec3 bodyPos;
    Quat bodyRot;
    TransformPose(b, b->body->getWorldTransform(), bodyPos, bodyRot);
    btTransform tr = BtPose(bodyPos + bodyRot * localPos, bodyRot * localRot);
    trig->object->setWorldTransform(tr);
    trig->object->setInterpolationWorldTransform(tr);
}

void Impl::ResetHistory(BodyState* b) {
    TransformPose(b, b->body->getWorldTransform(), b->latestPosition, b->latestRotation);
    b->previousPosition = b->latestPosition;
    b->previousRotation = b->latestRotation;
}

void Impl::ShowPhysicsPose(BodyState* b) {
    Vec3 pos;
    Quat rot;
    TransformPose(b, b->body->getWorldTransform(), pos, rot);
    b->rb->transform()->SetPositionAndRotation(pos, rot);
    // Storing the key after the write keeps the next SyncBody from taking this pose for a move by
    // code.
    b->poseKey = ChainKey(b->rb->transform(), nullptr);
    b->blendShown = b->carried = false;
    FollowTriggers(b);
}

void Impl::AfterFixedSteps(float alpha) {
    bool any = false;
    for (auto& bp : bodies) {
        BodyState* b = bp.get();
        // Recorded for all bodies before any blend is written, because writing a parent's
        // transform changes the keys of the bodies below it.
        b->keyCurrent = b->inWorld && ChainKey(b->rb->transform(), nullptr) == b->poseKey;
        any = any || Interpolates(b) || OffPhysicsPose(b);
    }
    if (!any) return;
    bool synced = false;
    for (auto& bp : bodies) {
        BodyState* b = bp.get();
        if (!b->inWorld) continue;
        if (!Interpolates(b)) {
            if (b->blendShown && b->keyCurrent) ShowPhysicsPose(b);
            continue;
        }
        if (!b->keyCurrent) {
            SyncBody(b); // moved by code since the last step: shown where it was put
            synced = true;
            continue;
        }
        // Equal step poses leave nothing to blend, so a resting body is put back on its physics
        // pose once and then left alone.
        if (b->previousPosition == b->latestPosition && b->previousRotation == b->latestRotation) {
            if (OffPhysicsPose(b)) ShowPhysicsPose(b);
            continue;
        }
        if (b->blendShown && b->shownAlpha == alpha) continue; // paused: the same blend stands
        Transform* t = b->rb->transform();
        // With a previous x of 1, a latest x of 2 and alpha 0.25, the transform shows 1.25. The
        // view thus trails the simulation by up to one step.
        t->SetPositionAndRotation(VecMath::Lerp(b->previousPosition, b->latestPosition, alpha),
                                  glm::normalize(glm::slerp(b->previousRotation, b->latestRotation, alpha)));
        b->poseKey = ChainKey(t, nullptr);
        b->blendShown = true;
        b->carried = false;
        b->shownAlpha = alpha;
    }
    // Bodies below a blended one were carried along, not moved by code.
    for (auto& bp : bodies) {
        BodyState* b = bp.get();
        if (!b->keyCurrent) continue;
        uint64_t key = ChainKey(b->rb->transform(), nullptr);
        if (key == b->poseKey) continue;
        b->poseKey = key;
        if (!b->blendShown) b->carried = true;
    }
    if (synced && shapesDirty) Flush();
}

void Impl::Step(float dt) {
    Flush();
    SyncPoses();
    Vec3 g = Engine::Gravity();
    bool gravityChanged = !gravityKnown || glm::any(glm::notEqual(g, lastGravity));
    lastGravity = g;
    gravityKnown = true;
    if (gravityChanged || gravityStale) {
        gravityStale = false;
        for (auto& b : bodies) {
            if (!b->inWorld || b->rb->isKinematic()) continue;
            b->body->setGravity(b->rb->useGravity() ? Bt(g) : btVector3(0, 0, 0));
            // Sleeping bodies would ignore a new gravity, so those that use it are woken. A merely
            // stale value after a re-add wakes nobody.
            if (gravityChanged && b->rb->useGravity() && !b->parts.empty()) b->body->activate(true);
        }
    }
    // Zero substeps makes Bullet advance exactly once by dt, without its own time accumulator.
    world.stepSimulation(dt, 0, dt);
    for (auto& bp : bodies) {
        BodyState* b = bp.get();
        if (!b->inWorld) continue;
        Rigidbody* rb = b->rb;
        btRigidBody* body = b->body.get();
        // Taken before the targets are cleared on the next line, as it decides below whether the
        // transform must follow.
        bool kinematicMove = rb->isKinematic() && (b->moveTarget || b->rotateTarget);
        b->moveTarget = b->rotateTarget = false;
        // Every body keeps its last two step poses, so one that starts to interpolate has them.
        b->previousPosition = b->latestPosition;
        b->previousRotation = b->latestRotation;
        TransformPose(b, body->getWorldTransform(), b->latestPosition, b->latestRotation);
        if (!rb->isKinematic()) {
            if (!body->isActive()) {
                if (OffPhysicsPose(b)) ShowPhysicsPose(b);
                continue;
            }
            // Drag as the game rules assume it: v *= 1 / (1 + drag × dt) every step (angular likewise).
            body->setLinearVelocity(body->getLinearVelocity() * (1.0f / (1.0f + rb->drag() * dt)));
            // With a drag of 1 and dt 0.02 the factor is 1 / 1.02, about 0.98. The cap then scales
            // the whole vector, so the spin axis is kept.
            btVector3 w = body->getAngularVelocity() * (1.0f / (1.0f + rb->angularDrag() * dt));
            float wl = w.length();
            if (wl > rb->maxAngularVelocity() && wl > 0.0f) w *= rb->maxAngularVelocity() / wl;
            body->setAngularVelocity(w);
        } else if (!kinematicMove) {
            // Without a target the transform already leads a kinematic body, so there is nothing
            // to write back.
            continue;
        }
        ShowPhysicsPose(b);
    }
    // Runs after all poses are written, so callbacks see the transforms of the finished step.
    CollectContacts();
    if (events.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    Dispatch();
    callbackSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace engine::physics_detail
