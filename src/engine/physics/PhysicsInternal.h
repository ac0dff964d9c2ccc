#pragma once
// Private to src/engine/physics/*.cpp: the simulation-side records behind colliders and bodies,
// and the simulation itself (Impl), whose work is spread over PhysicsBodies.cpp (building and
// stepping), PhysicsContacts.cpp (contact and trigger callbacks), PhysicsQueries.cpp (ray casts,
// sweeps, overlaps) and PhysicsLayers.cpp (which pairs may collide).
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include <btBulletDynamicsCommon.h>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace engine::physics_detail {

// Routes the physics library's memory through recycled blocks (once; no-op under AddressSanitizer).
void InstallPhysicsMemory();

inline btVector3 Bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion Bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 Gl(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat Gl(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform BtPose(Vec3 p, Quat r) { return btTransform(Bt(r), Bt(p)); }

// Changes whenever a transform on the way up from t (stopping below stop) is moved or reparented.
inline uint64_t ChainKey(const Transform* t, const Transform* stop) {
    uint64_t k = 1469598103934665603ull;
    for (; t && t != stop; t = t->Parent()) {
        k = (k ^ t->Version()) * 1099511628211ull;
        k = (k ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t->Parent()))) * 1099511628211ull;
    }
    return k;
}

// The world pose of a collider's shape frame (its transform with the scaled centre applied).
inline void ShapePose(const Collider* c, Vec3 scale, Vec3& pos, Quat& rot) {
    const Transform* t = c->transform();
    rot = t->rotation();
    pos = t->position() + rot * (c->center() * scale);
}

struct BodyState;

// Kinds of simulation objects, kept in btCollisionObject::getUserIndex().
constexpr int ColliderObject = 1;
constexpr int BodyObject = 2;

struct ColliderState {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btBvhTriangleMeshShape> meshBase;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    // Its own simulation object: static colliders and triggers (also those of a rigid body).
    std::unique_ptr<btCollisionObject> object;
    BodyState* body = nullptr; // the rigid body it belongs to, if any
    int childIndex = -1;       // index in the body's compound, -1 when not a part
    uint64_t poseKey = 0;
    uint64_t localKey = 0; // pose relative to the body
    Vec3 builtScale{1.0f};
    int layer = 0;
    bool shapeDirty = true;
    bool inWorld = false;
    ~ColliderState();
};

struct BodyState {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;
    std::vector<ColliderState*> parts;    // compound children by child index
    std::vector<ColliderState*> triggers; // triggers that follow the body
    uint64_t poseKey = 0;
    // Centre of mass in the body transform's rotated frame (from the parts' volumes).
    Vec3 centerOfMass{0.0f};
    bool compoundDirty = true;
    bool inWorld = false;
    bool moveTarget = false;
    bool rotateTarget = false;
    Vec3 targetPosition{0.0f};
    Quat targetRotation{1, 0, 0, 0};
    // Interpolation: the transform poses after the previous and the latest step.
    Vec3 previousPosition{0.0f};
    Quat previousRotation{1, 0, 0, 0};
    Vec3 latestPosition{0.0f};
    Quat latestRotation{1, 0, 0, 0};
    // The transform shows a blend of the two instead of the physics pose (and at which alpha).
    bool blendShown = false;
    float shownAlpha = -1.0f;
    // The transform was carried off the physics pose by a blending ancestor, not moved by code.
    bool carried = false;
    // Scratch of the per-frame blend: the pose key was up to date before the blend writes.
    bool keyCurrent = false;
    ~BodyState();
};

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

// The simulation of one PhysicsWorld.
struct Impl {
    explicit Impl(PhysicsWorld& w);
    ~Impl();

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
    // Some body's compound waits to be rebuilt (its compoundDirty is set).
    bool bodiesDirty = false;
    uint32_t seenMatrix = 0;
    // The scene-wide layer and transform change counts when colliders were last re-filed and
    // static colliders last placed: while they stand still, neither list is walked again.
    uint64_t seenLayerChanges = 0;
    uint64_t placedTransformChanges = 0;
    bool staticsPlaced = false;
    Vec3 lastGravity{0.0f};
    bool gravityKnown = false;
    // A body was (re)added since gravity was last handed out: Bullet gave it the world's.
    bool gravityStale = true;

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

    bool ObjectMayMatch(const btCollisionObject* obj, uint32_t mask, bool hitTriggers) const;

    static void FillHit(RaycastHit& hit, ColliderState* cs);

    bool Ignored(const Collider* a, const Collider* b) const;

    // ---- collision filtering ----
    struct Side {
        BodyState* body = nullptr;
        ColliderState* single = nullptr;
        bool hasBody = false, dynamic = false, trigger = false, detect = true;
    };
    static bool Describe(const btCollisionObject* obj, Side& s);

    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;

    // ---- building ----
    BodyState* FindBody(const Collider* c) const;

    void BuildShape(ColliderState* cs);

    void RemoveObject(ColliderState* cs);

    // A standalone simulation object: static collider, trigger of a body, or mesh.
    void BuildObject(ColliderState* cs);

    void PlaceObject(ColliderState* cs);

    void RemoveBody(BodyState* b);

    // A part's pose relative to the body transform (before the centre-of-mass shift).
    static void PartPose(BodyState* b, ColliderState* cs, Vec3& pos, Quat& rot);
    static void ChildPose(BodyState* b, ColliderState* cs, btTransform& out);
    // The simulation frame of a body sits at its centre of mass.
    static btTransform BodyPose(const BodyState* b, Vec3 pos, Quat rot) { return BtPose(pos + rot * b->centerOfMass, rot); }
    static void TransformPose(const BodyState* b, const btTransform& tr, Vec3& pos, Quat& rot) {
        rot = Gl(tr.getRotation());
        pos = Gl(tr.getOrigin()) - rot * b->centerOfMass;
    }

    void RebuildBody(BodyState* b);

    void ApplySettings(BodyState* b);

    // Structural changes: attachments, shapes, compounds, layer changes, matrix changes.
    void Flush();

    void Readd(ColliderState* cs);
    void Readd(BodyState* b);
    void ReaddAll();

    // Transforms moved by code → simulation.
    void SyncPoses();
    // Static colliders whose transform chain changed → simulation (bounds of those only).
    void PlaceMovedStatics();

    // One body's transform moved by code → simulation.
    void SyncBody(BodyState* b);

    // The pose a pending MovePosition/MoveRotation leads to; the part not asked for comes from the
    // transform when code moved it since (a teleport), else from the body.
    static btTransform TargetPose(const BodyState* b, bool transformMoved);

    void FollowTriggers(BodyState* b);

    // A trigger of a body whose transform shows a blend: its place relative to the transform, put
    // on the body's physics pose.
    static void PlaceByPhysicsPose(const BodyState* b, ColliderState* trig);

    // ---- interpolation ----
    static bool Interpolates(const BodyState* b) {
        return b->inWorld && !b->rb->isKinematic() && b->rb->interpolation() == RigidbodyInterpolation::Interpolate;
    }
    // The transform stands off the physics pose without code having moved it.
    static bool OffPhysicsPose(const BodyState* b) { return b->blendShown || b->carried; }

    // Both remembered poses become the body's current one.
    static void ResetHistory(BodyState* b);

    // Writes the physics pose to the body's transform; not a move by code.
    void ShowPhysicsPose(BodyState* b);

    // Shows interpolating bodies between their previous and latest step pose. The simulation keeps
    // the physics poses: the writes are keyed as seen, so the next step does not take them for moves.
    void AfterFixedSteps(float alpha);

    // ---- stepping ----
    void Step(float dt);

    void CollectContacts();

    void Queue(PendingEvent::Kind kind, const PairRecord& r);

    static Vec3 VelocityOf(const Collider* c);

    void Deliver(Collider* self, Collider* other, const PendingEvent& e, bool selfIsFirst);

    void Dispatch();
    // Wall-clock seconds spent in Dispatch (the components' callbacks) so far.
    double callbackSeconds = 0.0;

    void ForgetPairs(const Collider* c);

    // ---- queries ----
    void PrepareQuery();

    static void Insert(std::span<RaycastHit> out, int& count, const RaycastHit& hit);

    struct RayCollector;

    int Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask, bool triggers, std::span<RaycastHit> out);

    struct OverlapCollector;

    // Builds a probe shape on the caller's stack storage.
    struct Probe;

    // Runs a contact test of the query shape; `fill` points the collector at its results.
    template <class Fill>
    OverlapCollector ContactTest(const PhysicsWorld::QueryShape& q, uint32_t mask, bool triggers, Fill&& fill);

    int Overlap(const PhysicsWorld::QueryShape& q, uint32_t mask, bool triggers, std::span<Collider*> out);

    void OverlapAll(const PhysicsWorld::QueryShape& q, uint32_t mask, bool triggers, std::vector<Collider*>& out,
                    std::vector<ColliderState*>* states);

    struct SweepCollector;

    int Sweep(const PhysicsWorld::QueryShape& q, Vec3 direction, float maxDistance, uint32_t mask, bool triggers,
              bool reportInitial, std::span<RaycastHit> out);

    struct PenetrationCollector;

    bool ComputePenetration(const Collider* ca, Vec3 pa, Quat ra, const Collider* cb, Vec3 pb, Quat rb, Vec3& dir,
                            float& dist);
};

} // namespace engine::physics_detail
