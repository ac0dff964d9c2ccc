#include "engine/physics/PhysicsWorld.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <set>

namespace engine::physics_detail {

ColliderState::~ColliderState() = default;
BodyState::~BodyState() = default;

namespace {

constexpr float MaxQueryDistance = 10000.0f;
constexpr float Friction = 0.6f;

btVector3 Bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vec3 Gl(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat Gl(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform BtPose(Vec3 p, Quat r) { return btTransform(Bt(r), Bt(p)); }

// Changes whenever a transform on the way up from t (stopping below stop) is moved or reparented.
uint64_t ChainKey(const Transform* t, const Transform* stop) {
    uint64_t k = 1469598103934665603ull;
    for (; t && t != stop; t = t->Parent()) {
        k = (k ^ t->Version()) * 1099511628211ull;
        k = (k ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t->Parent()))) * 1099511628211ull;
    }
    return k;
}

// The world pose of a collider's shape frame (its transform with the scaled centre applied).
void ShapePose(const Collider* c, Vec3 scale, Vec3& pos, Quat& rot) {
    const Transform* t = c->transform();
    rot = t->rotation();
    pos = t->position() + rot * (c->center() * scale);
}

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

bool SameScale(Vec3 a, Vec3 b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-5f))); }

} // namespace

struct Impl;

struct PairFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// One touching collider pair of a step, first/second ordered by instance id.
struct PairRecord {
    Collider* first = nullptr;
    Collider* second = nullptr;
    int64_t firstId = 0;
    int64_t secondId = 0;
    bool trigger = false;
    int contactCount = 0;
    std::array<ContactPoint, Collision::MaxContacts> contacts{}; // normals point from second to first
    Vec3 impulse{0.0f};
    bool operator<(const PairRecord& o) const {
        return firstId != o.firstId ? firstId < o.firstId : secondId < o.secondId;
    }
};

struct PendingEvent {
    enum Kind { Enter, Stay, Exit } kind;
    bool trigger;
    Ref<Collider> first, second;
    PairRecord record;
};

struct Impl {
    explicit Impl(PhysicsWorld& w) : owner(w), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, 0, 0));
        world.getSolverInfo().m_numIterations = 10;
        seenMatrix = Physics::LayerMatrixVersion();
    }
    ~Impl() {
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
        for (auto& c : colliders)
            if (c->inWorld) world.removeCollisionObject(c->object.get());
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::set<std::pair<int64_t, int64_t>> ignoredPairs;
    bool attachDirty = false;
    bool shapesDirty = false;
    uint32_t seenMatrix = 0;
    Vec3 lastGravity{0.0f};
    bool gravityKnown = false;

    std::vector<PairRecord> current, previous;
    std::vector<PendingEvent> events;
    std::vector<Component*> receivers;
    std::vector<ColliderState*> scratchStates;

    // ---- lookups ----

    static ColliderState* StateOf(const Collider* c) { return c ? c->state : nullptr; }

    ColliderState* ColliderOf(const btCollisionObject* obj, int childIndex) const {
        if (!obj) return nullptr;
        if (obj->getUserIndex() == ColliderObject) return static_cast<ColliderState*>(obj->getUserPointer());
        if (obj->getUserIndex() == BodyObject) {
            auto* b = static_cast<BodyState*>(obj->getUserPointer());
            if (childIndex >= 0 && childIndex < static_cast<int>(b->parts.size())) return b->parts[static_cast<size_t>(childIndex)];
            if (b->parts.size() == 1) return b->parts[0];
        }
        return nullptr;
    }

    static bool Accept(const ColliderState* cs, uint32_t mask, bool hitTriggers) {
        if (!cs || !cs->collider) return false;
        const Collider* c = cs->collider;
        int layer = c->gameObject()->layer() & 31;
        if (!(mask & (1u << layer))) return false;
        if (c->isTrigger() && !hitTriggers) return false;
        if (cs->body && !cs->body->rb->detectCollisions()) return false;
        return true;
    }

    bool ObjectMayMatch(const btCollisionObject* obj, uint32_t mask, bool hitTriggers) const {
        if (obj->getUserIndex() == ColliderObject) return Accept(static_cast<ColliderState*>(obj->getUserPointer()), mask, hitTriggers);
        if (obj->getUserIndex() == BodyObject) {
            auto* b = static_cast<BodyState*>(obj->getUserPointer());
            for (ColliderState* p : b->parts)
                if (Accept(p, mask, hitTriggers)) return true;
        }
        return false;
    }

    static void FillHit(RaycastHit& hit, ColliderState* cs) {
        hit.collider = cs->collider;
        hit.rigidbody = cs->body ? cs->body->rb : nullptr;
        hit.transform = hit.rigidbody ? hit.rigidbody->transform() : cs->collider->transform();
    }

    bool Ignored(const Collider* a, const Collider* b) const {
        if (ignoredPairs.empty()) return false;
        int64_t x = a->InstanceId(), y = b->InstanceId();
        return ignoredPairs.count(x < y ? std::make_pair(x, y) : std::make_pair(y, x)) > 0;
    }

    // ---- collision filtering ----

    struct Side {
        BodyState* body = nullptr;
        ColliderState* single = nullptr;
        bool hasBody = false, dynamic = false, trigger = false, detect = true;
    };
    static bool Describe(const btCollisionObject* obj, Side& s) {
        if (obj->getUserIndex() == ColliderObject) {
            s.single = static_cast<ColliderState*>(obj->getUserPointer());
            s.body = s.single->body;
            s.trigger = s.single->collider->isTrigger();
        } else if (obj->getUserIndex() == BodyObject) {
            s.body = static_cast<BodyState*>(obj->getUserPointer());
        } else {
            return false;
        }
        s.hasBody = s.body != nullptr;
        s.dynamic = s.body && !s.body->rb->isKinematic() && !s.single;
        s.detect = !s.body || s.body->rb->detectCollisions();
        return true;
    }

    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
        Side sa, sb;
        if (!Describe(a, sa) || !Describe(b, sb)) return false;
        if (sa.body && sa.body == sb.body) return false;
        if (!sa.detect || !sb.detect) return false;
        if (sa.trigger || sb.trigger) {
            if (!sa.hasBody && !sb.hasBody) return false;
        } else if (!sa.dynamic && !sb.dynamic) {
            return false;
        }
        auto each = [](const Side& s, auto&& fn) {
            if (s.single) return fn(s.single);
            for (ColliderState* p : s.body->parts)
                if (fn(p)) return true;
            return false;
        };
        return each(sa, [&](ColliderState* ca) {
            return each(sb, [&](ColliderState* cb) {
                int la = ca->collider->gameObject()->layer(), lb = cb->collider->gameObject()->layer();
                return !Physics::GetIgnoreLayerCollision(la, lb) && !Ignored(ca->collider, cb->collider);
            });
        });
    }

    // ---- building ----

    BodyState* FindBody(const Collider* c) const {
        if (c->shape() == Collider::Shape::Mesh) return nullptr;
        for (const GameObject* g = c->gameObject(); g; g = g->ParentObject())
            if (Rigidbody* rb = g->GetComponent<Rigidbody>())
                if (rb->state) return rb->state;
        return nullptr;
    }

    void BuildShape(ColliderState* cs) {
        Collider* c = cs->collider;
        Vec3 s = glm::abs(c->WorldScale());
        cs->builtScale = c->WorldScale();
        cs->shape.reset();
        cs->meshArray.reset();
        cs->meshBase.reset();
        switch (c->shape()) {
        case Collider::Shape::Box: {
            Vec3 half = glm::max(static_cast<BoxCollider*>(c)->size() * s * 0.5f, Vec3(0.001f));
            auto box = std::make_unique<btBoxShape>(Bt(half));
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
            if (idx.size() < 3 || v.empty()) break;
            cs->meshVertices.clear();
            for (Vec3 p : v) cs->meshVertices.insert(cs->meshVertices.end(), {p.x, p.y, p.z});
            cs->meshIndices = idx;
            cs->meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(idx.size() / 3), cs->meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(v.size()), cs->meshVertices.data(), 3 * static_cast<int>(sizeof(float)));
            cs->meshBase = std::make_unique<btBvhTriangleMeshShape>(cs->meshArray.get(), true);
            cs->shape = std::make_unique<btScaledBvhTriangleMeshShape>(cs->meshBase.get(), Bt(c->WorldScale()));
            break;
        }
        }
        if (cs->shape) cs->shape->setUserPointer(cs);
        cs->shapeDirty = false;
    }

    void RemoveObject(ColliderState* cs) {
        if (cs->inWorld) world.removeCollisionObject(cs->object.get());
        cs->inWorld = false;
    }

    // A standalone simulation object: static collider, trigger of a body, or mesh.
    void BuildObject(ColliderState* cs) {
        RemoveObject(cs);
        if (!cs->shape) return;
        if (!cs->object) cs->object = std::make_unique<btCollisionObject>();
        btCollisionObject* o = cs->object.get();
        o->setCollisionShape(cs->shape.get());
        o->setUserPointer(cs);
        o->setUserIndex(ColliderObject);
        o->setFriction(Friction);
        int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (cs->collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= cs->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        o->setCollisionFlags(flags);
        PlaceObject(cs);
        world.addCollisionObject(o, 1, -1);
        o->forceActivationState(cs->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        cs->inWorld = true;
        cs->poseKey = ChainKey(cs->collider->transform(), nullptr);
    }

    void PlaceObject(ColliderState* cs) {
        Vec3 p;
        Quat r;
        ShapePose(cs->collider, cs->builtScale, p, r);
        cs->object->setWorldTransform(BtPose(p, r));
        cs->object->setInterpolationWorldTransform(BtPose(p, r));
    }

    void RemoveBody(BodyState* b) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
    }

    // A part's pose relative to the body transform (before the centre-of-mass shift).
    static void PartPose(BodyState* b, ColliderState* cs, Vec3& pos, Quat& rot) {
        Vec3 p;
        Quat r;
        ShapePose(cs->collider, cs->builtScale, p, r);
        const Transform* t = b->rb->transform();
        Quat inv = glm::inverse(t->rotation());
        pos = inv * (p - t->position());
        rot = inv * r;
    }
    static void ChildPose(BodyState* b, ColliderState* cs, btTransform& out) {
        Vec3 p;
        Quat r;
        PartPose(b, cs, p, r);
        out = BtPose(p - b->centerOfMass, r);
    }
    // The simulation frame of a body sits at its centre of mass.
    static btTransform BodyPose(const BodyState* b, Vec3 pos, Quat rot) { return BtPose(pos + rot * b->centerOfMass, rot); }
    static void TransformPose(const BodyState* b, const btTransform& tr, Vec3& pos, Quat& rot) {
        rot = Gl(tr.getRotation());
        pos = Gl(tr.getOrigin()) - rot * b->centerOfMass;
    }

    void RebuildBody(BodyState* b) {
        Rigidbody* rb = b->rb;
        btRigidBody* body = b->body.get();
        const Transform* t = rb->transform();
        // The body is rebuilt where its transform stands, unless that only shows a blend.
        Vec3 basePosition = t->position();
        Quat baseRotation = t->rotation();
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
            float v = std::max(Volume(p->collider, p->builtScale), 1e-9f);
            com += pos * v;
            total += v;
        }
        b->centerOfMass = total > 0.0f ? com / total : Vec3(0.0f);
        body->setWorldTransform(BodyPose(b, basePosition, baseRotation));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        for (size_t i = 0; i < b->parts.size(); ++i) {
            btTransform local;
            ChildPose(b, b->parts[i], local);
            b->compound->addChildShape(local, b->parts[i]->shape.get());
            b->parts[i]->childIndex = static_cast<int>(i);
            b->parts[i]->localKey = ChainKey(b->parts[i]->collider->transform(), t);
        }
        body->setCollisionShape(b->parts.empty() ? b->placeholder.get() : static_cast<btCollisionShape*>(b->compound.get()));
        ApplySettings(b);
        world.addRigidBody(body, 1, -1);
        if (rb->isKinematic()) body->forceActivationState(DISABLE_DEACTIVATION);
        b->inWorld = true;
        b->compoundDirty = false;
        for (ColliderState* trig : b->triggers) BuildObject(trig);
    }

    void ApplySettings(BodyState* b) {
        Rigidbody* rb = b->rb;
        btRigidBody* body = b->body.get();
        int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        bool wasKinematic = body->isKinematicObject();
        if (rb->isKinematic()) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body->setCollisionFlags(flags);
            body->setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            body->setCollisionFlags(flags);
            float m = std::max(rb->mass(), 1e-4f);
            btVector3 inertia(0, 0, 0);
            body->getCollisionShape()->calculateLocalInertia(m, inertia);
            body->setMassProps(m, inertia);
            if (wasKinematic) {
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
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
        body->setDamping(0.0f, 0.0f);
        body->setFriction(Friction);
        body->setSleepingThresholds(0.15f, 0.15f);
        if (rb->collisionDetectionMode() != CollisionDetectionMode::Discrete) {
            btVector3 lo, hi;
            body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 e = (hi - lo) * 0.5f;
            float r = std::max(0.005f, std::min(e.x(), std::min(e.y(), e.z())));
            body->setCcdMotionThreshold(r * 0.5f);
            body->setCcdSweptSphereRadius(r * 0.8f);
        } else {
            body->setCcdMotionThreshold(0.0f);
        }
        if (!rb->isKinematic()) body->setGravity(rb->useGravity() ? Bt(Engine::Gravity()) : btVector3(0, 0, 0));
    }

    // Structural changes: attachments, shapes, compounds, layer changes, matrix changes.
    void Flush() {
        if (seenMatrix != Physics::LayerMatrixVersion()) {
            seenMatrix = Physics::LayerMatrixVersion();
            ReaddAll();
        }
        if (attachDirty) {
            attachDirty = false;
            for (auto& c : colliders) {
                BodyState* b = FindBody(c->collider);
                if (b == c->body) continue;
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
            for (auto& c : colliders) {
                if (!c->shapeDirty) continue;
                BuildShape(c.get());
                if (c->body) {
                    c->body->compoundDirty = true;
                    RemoveObject(c.get());
                } else {
                    BuildObject(c.get());
                }
            }
        }
        for (auto& c : colliders) {
            int layer = c->collider->gameObject()->layer();
            if (layer == c->layer) continue;
            c->layer = layer;
            if (c->body) c->body->compoundDirty = true;
            else if (c->inWorld) Readd(c.get());
        }
        for (auto& b : bodies)
            if (b->compoundDirty) RebuildBody(b.get());
    }

    void Readd(ColliderState* cs) {
        if (!cs->inWorld) return;
        world.removeCollisionObject(cs->object.get());
        world.addCollisionObject(cs->object.get(), 1, -1);
        cs->object->forceActivationState(cs->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
    void Readd(BodyState* b) {
        if (!b->inWorld) return;
        world.removeRigidBody(b->body.get());
        world.addRigidBody(b->body.get(), 1, -1);
        if (b->rb->isKinematic()) b->body->forceActivationState(DISABLE_DEACTIVATION);
        for (ColliderState* t : b->triggers) Readd(t);
    }
    void ReaddAll() {
        for (auto& c : colliders)
            if (!c->body) Readd(c.get());
        for (auto& b : bodies) Readd(b.get());
    }

    // Transforms moved by code → simulation.
    void SyncPoses() {
        for (auto& c : colliders) {
            if (c->body || !c->inWorld) continue;
            uint64_t key = ChainKey(c->collider->transform(), nullptr);
            if (key == c->poseKey) continue;
            c->poseKey = key;
            if (!SameScale(c->collider->WorldScale(), c->builtScale)) {
                BuildShape(c.get());
                BuildObject(c.get());
                continue;
            }
            PlaceObject(c.get());
            world.updateSingleAabb(c->object.get());
        }
        for (auto& bp : bodies)
            if (bp->inWorld) SyncBody(bp.get());
        if (shapesDirty) Flush();
    }

    // One body's transform moved by code → simulation.
    void SyncBody(BodyState* b) {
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
        for (size_t i = 0; i < b->parts.size(); ++i) {
            ColliderState* p = b->parts[i];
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
            b->compound->updateChildTransform(static_cast<int>(i), local, true);
        }
        FollowTriggers(b);
    }

    // The pose a pending MovePosition/MoveRotation leads to; the part not asked for comes from the
    // transform when code moved it since (a teleport), else from the body.
    static btTransform TargetPose(const BodyState* b, bool transformMoved) {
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

    void FollowTriggers(BodyState* b) {
        for (ColliderState* trig : b->triggers) {
            if (!trig->inWorld) continue;
            if (OffPhysicsPose(b)) PlaceByPhysicsPose(b, trig);
            else PlaceObject(trig);
            world.updateSingleAabb(trig->object.get());
        }
    }

    // A trigger of a body whose transform shows a blend: its place relative to the transform, put
    // on the body's physics pose.
    static void PlaceByPhysicsPose(const BodyState* b, ColliderState* trig) {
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

    // ---- interpolation ----

    static bool Interpolates(const BodyState* b) {
        return b->inWorld && !b->rb->isKinematic() && b->rb->interpolation() == RigidbodyInterpolation::Interpolate;
    }
    // The transform stands off the physics pose without code having moved it.
    static bool OffPhysicsPose(const BodyState* b) { return b->blendShown || b->carried; }

    // Both remembered poses become the body's current one.
    static void ResetHistory(BodyState* b) {
        TransformPose(b, b->body->getWorldTransform(), b->latestPosition, b->latestRotation);
        b->previousPosition = b->latestPosition;
        b->previousRotation = b->latestRotation;
    }

    // Writes the physics pose to the body's transform; not a move by code.
    void ShowPhysicsPose(BodyState* b) {
        Vec3 pos;
        Quat rot;
        TransformPose(b, b->body->getWorldTransform(), pos, rot);
        b->rb->transform()->SetPositionAndRotation(pos, rot);
        b->poseKey = ChainKey(b->rb->transform(), nullptr);
        b->blendShown = b->carried = false;
        FollowTriggers(b);
    }

    // Shows interpolating bodies between their previous and latest step pose. The simulation keeps
    // the physics poses: the writes are keyed as seen, so the next step does not take them for moves.
    void AfterFixedSteps(float alpha) {
        bool any = false;
        for (auto& bp : bodies) {
            BodyState* b = bp.get();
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
            if (b->previousPosition == b->latestPosition && b->previousRotation == b->latestRotation) {
                if (OffPhysicsPose(b)) ShowPhysicsPose(b);
                continue;
            }
            if (b->blendShown && b->shownAlpha == alpha) continue; // paused: the same blend stands
            Transform* t = b->rb->transform();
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

    // ---- stepping ----

    void Step(float dt) {
        Flush();
        SyncPoses();
        Vec3 g = Engine::Gravity();
        bool gravityChanged = !gravityKnown || glm::any(glm::notEqual(g, lastGravity));
        lastGravity = g;
        gravityKnown = true;
        for (auto& b : bodies) {
            if (!b->inWorld || b->rb->isKinematic()) continue;
            b->body->setGravity(b->rb->useGravity() ? Bt(g) : btVector3(0, 0, 0));
            if (gravityChanged && b->rb->useGravity() && !b->parts.empty()) b->body->activate(true);
        }
        world.stepSimulation(dt, 0, dt);
        for (auto& bp : bodies) {
            BodyState* b = bp.get();
            if (!b->inWorld) continue;
            Rigidbody* rb = b->rb;
            btRigidBody* body = b->body.get();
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
                btVector3 w = body->getAngularVelocity() * (1.0f / (1.0f + rb->angularDrag() * dt));
                float wl = w.length();
                if (wl > rb->maxAngularVelocity() && wl > 0.0f) w *= rb->maxAngularVelocity() / wl;
                body->setAngularVelocity(w);
            } else if (!kinematicMove) {
                continue;
            }
            ShowPhysicsPose(b);
        }
        CollectContacts();
        Dispatch();
    }

    void CollectContacts() {
        current.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int count = m->getNumContacts();
            if (count == 0) continue;
            size_t start = current.size();
            for (int j = 0; j < count; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                ColliderState* a = ColliderOf(m->getBody0(), pt.m_index0);
                ColliderState* b = ColliderOf(m->getBody1(), pt.m_index1);
                if (!a || !b || a == b) continue;
                bool trig = a->collider->isTrigger() || b->collider->isTrigger();
                if (pt.getDistance() > (trig ? 0.0f : 0.01f)) continue;
                Vec3 normal = Gl(pt.m_normalWorldOnB); // from b towards a
                if (a->collider->InstanceId() > b->collider->InstanceId()) {
                    std::swap(a, b);
                    normal = -normal;
                }
                PairRecord* rec = nullptr;
                for (size_t k = start; k < current.size(); ++k)
                    if (current[k].first == a->collider && current[k].second == b->collider) rec = &current[k];
                if (!rec) {
                    current.emplace_back();
                    rec = &current.back();
                    rec->first = a->collider;
                    rec->second = b->collider;
                    rec->firstId = a->collider->InstanceId();
                    rec->secondId = b->collider->InstanceId();
                    rec->trigger = trig;
                }
                if (trig) continue;
                rec->impulse += normal * pt.getAppliedImpulse();
                if (rec->contactCount < Collision::MaxContacts) {
                    ContactPoint& cp = rec->contacts[static_cast<size_t>(rec->contactCount++)];
                    cp.point = (Gl(pt.getPositionWorldOnA()) + Gl(pt.getPositionWorldOnB())) * 0.5f;
                    cp.normal = normal;
                    cp.separation = pt.getDistance();
                    cp.thisCollider = a->collider;
                    cp.otherCollider = b->collider;
                }
            }
        }
        std::sort(current.begin(), current.end());
        // Two manifolds can report the same collider pair (never in practice, but merge them).
        current.erase(std::unique(current.begin(), current.end(),
                                  [](const PairRecord& x, const PairRecord& y) {
                                      return x.firstId == y.firstId && x.secondId == y.secondId;
                                  }),
                      current.end());
        events.clear();
        size_t i = 0, j = 0;
        while (i < current.size() || j < previous.size()) {
            if (j >= previous.size() || (i < current.size() && current[i] < previous[j])) {
                Queue(PendingEvent::Enter, current[i++]);
            } else if (i >= current.size() || previous[j] < current[i]) {
                Queue(PendingEvent::Exit, previous[j++]);
            } else {
                Queue(PendingEvent::Stay, current[i++]);
                ++j;
            }
        }
        std::swap(previous, current);
    }

    void Queue(PendingEvent::Kind kind, const PairRecord& r) {
        events.push_back(PendingEvent{kind, r.trigger, Ref<Collider>(r.first), Ref<Collider>(r.second), r});
    }

    static Vec3 VelocityOf(const Collider* c) {
        Rigidbody* rb = c->attachedRigidbody();
        return rb ? rb->velocity() : Vec3(0.0f);
    }

    void Deliver(Collider* self, Collider* other, const PendingEvent& e, bool selfIsFirst) {
        receivers.clear();
        GameObject* g = self->gameObject();
        for (const auto& c : g->Components()) receivers.push_back(c.get());
        Rigidbody* rb = self->attachedRigidbody();
        if (rb && rb->gameObject() != g)
            for (const auto& c : rb->gameObject()->Components()) receivers.push_back(c.get());
        Collision col;
        if (!e.trigger) {
            col.collider = other;
            col.rigidbody = other->attachedRigidbody();
            col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
            col.gameObject = other->gameObject();
            col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
            col.impulse = selfIsFirst ? e.record.impulse : -e.record.impulse;
            col.contactCount = e.record.contactCount;
            for (int k = 0; k < col.contactCount; ++k) {
                ContactPoint cp = e.record.contacts[static_cast<size_t>(k)];
                if (!selfIsFirst) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                }
                col.contacts[static_cast<size_t>(k)] = cp;
            }
        }
        for (size_t k = 0; k < receivers.size(); ++k) {
            Component* c = receivers[k];
            if (!c->IsActiveAndEnabled()) continue;
            if (e.trigger) {
                if (e.kind == PendingEvent::Enter) c->OnTriggerEnter(other);
                else if (e.kind == PendingEvent::Stay) c->OnTriggerStay(other);
                else c->OnTriggerExit(other);
            } else {
                if (e.kind == PendingEvent::Enter) c->OnCollisionEnter(col);
                else if (e.kind == PendingEvent::Stay) c->OnCollisionStay(col);
                else c->OnCollisionExit(col);
            }
        }
    }

    void Dispatch() {
        for (size_t i = 0; i < events.size(); ++i) {
            Collider* a = events[i].first.Get();
            Collider* b = events[i].second.Get();
            if (!a || !b) continue;
            Deliver(a, b, events[i], true);
            if (events[i].second.Get() && events[i].first.Get()) Deliver(b, a, events[i], false);
        }
        events.clear();
    }

    void ForgetPairs(const Collider* c) {
        auto drop = [c](std::vector<PairRecord>& v) {
            v.erase(std::remove_if(v.begin(), v.end(), [c](const PairRecord& r) { return r.first == c || r.second == c; }),
                    v.end());
        };
        drop(previous);
        drop(current);
    }

    // ---- queries ----

    void PrepareQuery() {
        Flush();
        if (Physics::AutoSyncTransforms()) SyncPoses();
    }

    static void Insert(std::span<RaycastHit> out, int& count, const RaycastHit& hit) {
        for (int i = 0; i < count; ++i) {
            if (out[static_cast<size_t>(i)].collider != hit.collider) continue;
            if (hit.distance >= out[static_cast<size_t>(i)].distance) return;
            for (int k = i; k + 1 < count; ++k) out[static_cast<size_t>(k)] = out[static_cast<size_t>(k + 1)];
            --count;
            break;
        }
        int cap = static_cast<int>(out.size());
        if (cap == 0) return;
        if (count == cap) {
            if (hit.distance >= out[static_cast<size_t>(count - 1)].distance) return;
            --count;
        }
        int at = count;
        while (at > 0 && out[static_cast<size_t>(at - 1)].distance > hit.distance) {
            out[static_cast<size_t>(at)] = out[static_cast<size_t>(at - 1)];
            --at;
        }
        out[static_cast<size_t>(at)] = hit;
        ++count;
    }

    struct RayCollector : btCollisionWorld::RayResultCallback {
        Impl* impl = nullptr;
        uint32_t mask = 0;
        bool triggers = false;
        bool nearest = false;
        Vec3 origin{0.0f}, dir{0.0f};
        float length = 0.0f;
        std::span<RaycastHit> out;
        int count = 0;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl->ObjectMayMatch(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderState* cs = impl->ColliderOf(r.m_collisionObject, child);
            if (!Accept(cs, mask, triggers) || r.m_hitFraction <= 0.0f) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            Vec3 normal = VecMath::Normalized(Gl(n));
            if (glm::dot(normal, dir) > 0.0f) return m_closestHitFraction; // a back face: the ray is leaving
            RaycastHit hit;
            hit.distance = r.m_hitFraction * length;
            hit.point = origin + dir * hit.distance;
            hit.normal = normal;
            FillHit(hit, cs);
            Insert(out, count, hit);
            m_collisionObject = r.m_collisionObject;
            if (nearest) m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
    };

    int Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask, bool triggers, std::span<RaycastHit> out) {
        PrepareQuery();
        Vec3 dir = VecMath::Normalized(direction);
        if (dir == Vec3(0.0f) || !(maxDistance > 0.0f) || out.empty()) return 0;
        float len = std::min(maxDistance, MaxQueryDistance);
        RayCollector cb;
        cb.impl = this;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.nearest = out.size() == 1;
        cb.origin = origin;
        cb.dir = dir;
        cb.length = len;
        cb.out = out;
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest | btTriangleRaycastCallback::kF_FilterBackfaces;
        world.rayTest(Bt(origin), Bt(origin + dir * len), cb);
        return cb.count;
    }

    struct OverlapCollector : btCollisionWorld::ContactResultCallback {
        Impl* impl = nullptr;
        const btCollisionObject* probe = nullptr;
        uint32_t mask = 0;
        bool triggers = false;
        std::span<Collider*> out;
        int count = 0;
        std::vector<Collider*>* all = nullptr;
        std::vector<ColliderState*>* states = nullptr;
        bool any = false;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return obj != probe && impl->ObjectMayMatch(obj, mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 0.0f) return 0;
            bool probeFirst = w0->getCollisionObject() == probe;
            ColliderState* cs = impl->ColliderOf(probeFirst ? w1->getCollisionObject() : w0->getCollisionObject(),
                                                 probeFirst ? i1 : i0);
            if (!Accept(cs, mask, triggers)) return 0;
            any = true;
            if (states) {
                if (std::find(states->begin(), states->end(), cs) == states->end()) states->push_back(cs);
            } else if (all) {
                if (std::find(all->begin(), all->end(), cs->collider) == all->end()) all->push_back(cs->collider);
            } else {
                for (int k = 0; k < count; ++k)
                    if (out[static_cast<size_t>(k)] == cs->collider) return 0;
                if (count < static_cast<int>(out.size())) out[static_cast<size_t>(count++)] = cs->collider;
            }
            return 0;
        }
    };

    // Builds a probe shape on the caller's stack storage.
    struct Probe {
        btSphereShape sphere{0.5f};
        btCapsuleShape capsule{0.5f, 1.0f};
        btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
        btConvexShape* shape = nullptr;
        btTransform pose;
        Probe(const PhysicsWorld::QueryShape& q) {
            if (q.kind == 1) {
                Vec3 axis = q.b - q.a;
                float len = glm::length(axis);
                Vec3 mid = (q.a + q.b) * 0.5f;
                float r = std::max(q.radius, 0.0005f);
                if (len < 1e-6f) {
                    sphere = btSphereShape(r);
                    shape = &sphere;
                    pose = BtPose(mid, Quat(1, 0, 0, 0));
                } else {
                    capsule = btCapsuleShape(r, len);
                    shape = &capsule;
                    pose = BtPose(mid, glm::rotation(Vec3(0, 1, 0), axis / len));
                }
            } else if (q.kind == 2) {
                Vec3 half = glm::max(glm::abs(q.halfExtents), Vec3(0.0005f));
                box = btBoxShape(Bt(half));
                box.setMargin(std::min(0.005f, std::min(half.x, std::min(half.y, half.z))));
                shape = &box;
                pose = BtPose(q.a, glm::normalize(q.orientation));
            } else {
                sphere = btSphereShape(std::max(q.radius, 0.0005f));
                shape = &sphere;
                pose = BtPose(q.a, Quat(1, 0, 0, 0));
            }
        }
    };

    // Runs a contact test of the query shape; `fill` points the collector at its results.
    template <class Fill>
    OverlapCollector ContactTest(const PhysicsWorld::QueryShape& q, uint32_t mask, bool triggers, Fill&& fill) {
        PrepareQuery();
        Probe probe(q);
        btCollisionObject obj;
        obj.setCollisionShape(probe.shape);
        obj.setWorldTransform(probe.pose);
        OverlapCollector cb;
        cb.impl = this;
        cb.probe = &obj;
        cb.mask = mask;
        cb.triggers = triggers;
        fill(cb);
        world.contactTest(&obj, cb);
        cb.probe = nullptr; // the probe object ends here
        return cb;
    }

    int Overlap(const PhysicsWorld::QueryShape& q, uint32_t mask, bool triggers, std::span<Collider*> out) {
        OverlapCollector cb = ContactTest(q, mask, triggers, [&](OverlapCollector& c) { c.out = out; });
        return out.empty() ? (cb.any ? 1 : 0) : cb.count;
    }

    void OverlapAll(const PhysicsWorld::QueryShape& q, uint32_t mask, bool triggers, std::vector<Collider*>& out,
                    std::vector<ColliderState*>* states) {
        ContactTest(q, mask, triggers, [&](OverlapCollector& c) {
            c.all = &out;
            c.states = states;
        });
    }

    struct SweepCollector : btCollisionWorld::ConvexResultCallback {
        Impl* impl = nullptr;
        uint32_t mask = 0;
        bool triggers = false;
        bool nearest = false;
        Vec3 dir{0.0f};
        float length = 0.0f;
        const std::vector<ColliderState*>* skip = nullptr;
        std::span<RaycastHit> out;
        int count = 0;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl->ObjectMayMatch(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderState* cs = impl->ColliderOf(r.m_hitCollisionObject, child);
            if (!Accept(cs, mask, triggers)) return m_closestHitFraction;
            if (skip && std::find(skip->begin(), skip->end(), cs) != skip->end()) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            Vec3 normal = VecMath::Normalized(Gl(n));
            if (glm::dot(normal, dir) > 0.0f) normal = -normal;
            RaycastHit hit;
            hit.distance = r.m_hitFraction * length;
            hit.point = Gl(r.m_hitPointLocal);
            hit.normal = normal;
            FillHit(hit, cs);
            Insert(out, count, hit);
            if (nearest) m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
    };

    int Sweep(const PhysicsWorld::QueryShape& q, Vec3 direction, float maxDistance, uint32_t mask, bool triggers,
              bool reportInitial, std::span<RaycastHit> out) {
        PrepareQuery();
        Vec3 dir = VecMath::Normalized(direction);
        if (dir == Vec3(0.0f) || maxDistance < 0.0f || out.empty()) return 0;
        float len = std::min(maxDistance, MaxQueryDistance);
        scratchStates.clear();
        std::vector<Collider*> unused;
        OverlapAll(q, mask, triggers, unused, &scratchStates);
        int count = 0;
        if (reportInitial) {
            for (ColliderState* cs : scratchStates) {
                RaycastHit hit;
                hit.distance = 0.0f;
                hit.point = Vec3(0.0f);
                hit.normal = -dir;
                FillHit(hit, cs);
                Insert(out, count, hit);
            }
        }
        if (len <= 0.0f) return count;
        Probe probe(q);
        SweepCollector cb;
        cb.impl = this;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.nearest = out.size() == 1;
        cb.dir = dir;
        cb.length = len;
        cb.skip = &scratchStates;
        cb.out = out;
        cb.count = count;
        btTransform to = probe.pose;
        to.setOrigin(probe.pose.getOrigin() + Bt(dir * len));
        world.convexSweepTest(probe.shape, probe.pose, to, cb, 0.0f);
        return cb.count;
    }

    struct PenetrationCollector : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* a = nullptr;
        float depth = 0.0f;
        Vec3 dir{0.0f};
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            float d = -cp.getDistance();
            if (d <= depth) return 0;
            depth = d;
            Vec3 n = Gl(cp.m_normalWorldOnB); // points from body B towards body A
            dir = w0->getCollisionObject() == a ? n : -n;
            return 0;
        }
    };

    bool ComputePenetration(const Collider* ca, Vec3 pa, Quat ra, const Collider* cb, Vec3 pb, Quat rb, Vec3& dir,
                            float& dist) {
        Flush();
        dir = Vec3(0.0f);
        dist = 0.0f;
        ColliderState* sa = StateOf(ca);
        ColliderState* sb = StateOf(cb);
        if (!sa || !sb || !sa->shape || !sb->shape || sa == sb) return false;
        btCollisionObject oa, ob;
        oa.setCollisionShape(sa->shape.get());
        ob.setCollisionShape(sb->shape.get());
        ra = glm::normalize(ra);
        rb = glm::normalize(rb);
        oa.setWorldTransform(BtPose(pa + ra * (ca->center() * sa->builtScale), ra));
        ob.setWorldTransform(BtPose(pb + rb * (cb->center() * sb->builtScale), rb));
        PenetrationCollector cbk;
        cbk.a = &oa;
        world.contactPairTest(&oa, &ob, cbk);
        if (cbk.depth <= 0.0f || VecMath::SqrMagnitude(cbk.dir) < 1e-12f) return false;
        dir = glm::normalize(cbk.dir);
        dist = cbk.depth;
        return true;
    }
};

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return impl->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
}

} // namespace engine::physics_detail

namespace engine {

using physics_detail::BodyState;
using physics_detail::ColliderState;
using physics_detail::Impl;

PhysicsWorld::PhysicsWorld(Scene& scene) : owner(scene), impl(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& c : impl->colliders) c->collider->state = nullptr, c->collider->world = nullptr;
    for (auto& b : impl->bodies) b->rb->state = nullptr, b->rb->world = nullptr;
}

int PhysicsWorld::ColliderCount() const { return static_cast<int>(impl->colliders.size()); }
int PhysicsWorld::BodyCount() const { return static_cast<int>(impl->bodies.size()); }

void PhysicsWorld::FixedStep(float dt) {
    if (dt <= 0.0f) return;
    impl->Step(dt);
    ++steps;
}

void PhysicsWorld::AfterFixedSteps(float alpha) { impl->AfterFixedSteps(alpha); }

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
    c->state = cs.get();
    c->world = this;
    impl->colliders.push_back(std::move(cs));
    impl->attachDirty = true;
    impl->shapesDirty = true;
}

void PhysicsWorld::Remove(Collider* c) {
    ColliderState* cs = c->state;
    if (!cs) return;
    impl->ForgetPairs(c);
    impl->RemoveObject(cs);
    if (cs->body) cs->body->compoundDirty = true;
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
    auto& v = impl->colliders;
    v.erase(std::remove_if(v.begin(), v.end(), [cs](const auto& p) { return p.get() == cs; }), v.end());
}

void PhysicsWorld::Add(Rigidbody* rb) {
    if (rb->state) return;
    auto b = std::make_unique<BodyState>();
    b->rb = rb;
    b->placeholder = std::make_unique<btSphereShape>(0.01f);
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb->mass(), 1e-4f), nullptr, b->placeholder.get());
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(physics_detail::BodyObject);
    const Transform* t = rb->transform();
    b->body->setWorldTransform(Impl::BodyPose(b.get(), t->position(), t->rotation()));
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    Impl::ResetHistory(b.get());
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
    rb->pendingVelocity = physics_detail::Gl(b->body->getLinearVelocity());
    rb->pendingAngularVelocity = physics_detail::Gl(b->body->getAngularVelocity());
    impl->RemoveBody(b);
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
    if (c->state->body) c->state->body->compoundDirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    if (rb->state) rb->state->compoundDirty = true;
}

int PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
                          std::span<RaycastHit> out) {
    return impl->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, out);
}

int PhysicsWorld::Sweep(const QueryShape& shape, Vec3 direction, float maxDistance, uint32_t layerMask,
                        bool hitTriggers, bool reportInitialOverlaps, std::span<RaycastHit> out) {
    return impl->Sweep(shape, direction, maxDistance, layerMask, hitTriggers, reportInitialOverlaps, out);
}

int PhysicsWorld::Overlap(const QueryShape& shape, uint32_t layerMask, bool hitTriggers, std::span<Collider*> out) {
    return impl->Overlap(shape, layerMask, hitTriggers, out);
}

void PhysicsWorld::OverlapAll(const QueryShape& shape, uint32_t layerMask, bool hitTriggers, std::vector<Collider*>& out) {
    out.clear();
    impl->OverlapAll(shape, layerMask, hitTriggers, out, nullptr);
}

bool PhysicsWorld::ComputePenetration(const Collider* a, Vec3 positionA, Quat rotationA, const Collider* b,
                                      Vec3 positionB, Quat rotationB, Vec3& direction, float& distance) {
    return impl->ComputePenetration(a, positionA, rotationA, b, positionB, rotationB, direction, distance);
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    int64_t x = a->InstanceId(), y = b->InstanceId();
    auto key = x < y ? std::make_pair(x, y) : std::make_pair(y, x);
    bool changed = ignore ? impl->ignoredPairs.insert(key).second : impl->ignoredPairs.erase(key) > 0;
    if (!changed) return;
    for (Collider* c : {a, b}) {
        ColliderState* cs = c->state;
        if (!cs) continue;
        if (cs->body && !c->isTrigger()) impl->Readd(cs->body);
        else impl->Readd(cs);
    }
}

void PhysicsWorld::Forget(const Collider* c) {
    if (!c || impl->ignoredPairs.empty()) return;
    int64_t id = c->InstanceId();
    for (auto it = impl->ignoredPairs.begin(); it != impl->ignoredPairs.end();)
        it = (it->first == id || it->second == id) ? impl->ignoredPairs.erase(it) : std::next(it);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
    return a && b && impl->Ignored(a, b);
}

} // namespace engine
