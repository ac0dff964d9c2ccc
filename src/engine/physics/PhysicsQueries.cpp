/*
 * Answers ray, sweep, overlap and penetration queries against the Bullet world and turns Bullet's
 * results into hits on single colliders. The ray, sweep and overlap queries call PrepareQuery,
 * then give Bullet a collector: needsCollision drops whole objects early, and addSingleResult maps
 * the reported child index back to a collider and filters that one again. Ray and sweep hits pass
 * through Insert, which keeps the caller's span sorted by distance with one entry per collider. A
 * sweep runs an overlap first, because colliders touched at the start are handled apart from those
 * met on the way.
 */
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Physics.h"
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>

namespace engine::physics_detail {

namespace {

constexpr float MaxQueryDistance = 10000.0f;

} // namespace

// A body's object passes as soon as one of its parts is acceptable. The part that is finally hit
// may be another one, which is why the collectors call Accept again for each result.
bool Impl::ObjectMayMatch(const btCollisionObject* obj, uint32_t mask, bool hitTriggers) const {
    if (obj->getUserIndex() == ColliderObject) return Accept(static_cast<ColliderState*>(obj->getUserPointer()), mask, hitTriggers);
    if (obj->getUserIndex() == BodyObject) {
        auto* b = static_cast<BodyState*>(obj->getUserPointer());
        for (ColliderState* p : b->parts)
            if (Accept(p, mask, hitTriggers)) return true;
    }
    return false;
}

void Impl::FillHit(RaycastHit& hit, ColliderState* cs) {
    hit.collider = cs->collider;
    hit.rigidbody = cs->body ? cs->body->rb : nullptr;
    // With a rigidbody the hit names the body's transform, not that of the collider that was
    // struck.
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : cs->collider->transform();
}

void Impl::PrepareQuery() {
    Flush();
    if (Physics::AutoSyncTransforms()) SyncPoses();
}

// Keeps out[0..count) sorted by rising distance, one hit per collider, and drops the farthest when
// full. With room for two and distances 1 and 4 stored, a new collider at 2 pushes out the 4 and
// leaves 1 and 2. On equal distances the hit that came first stays in front.
void Impl::Insert(std::span<RaycastHit> out, int& count, const RaycastHit& hit) {
    for (int i = 0; i < count; ++i) {
        if (out[static_cast<size_t>(i)].collider != hit.collider) continue;
        if (hit.distance >= out[static_cast<size_t>(i)].distance) return;
        // The new hit is nearer, so the old entry of this collider is taken out and the gap closed
        // before the sorted insert below.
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

// Gathers ray hits. Returning m_closestHitFraction unchanged tells Bullet to carry on as if the
// rejected hit had not happened, so a filtered collider does not hide what lies behind it.
struct Impl::RayCollector : btCollisionWorld::RayResultCallback {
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
        // For a compound shape Bullet reports the child's index in m_triangleIndex; without shape
        // info, -1 stands for no child.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* cs = impl->ColliderOf(r.m_collisionObject, child);
        if (!Accept(cs, mask, triggers) || r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Vec3 normal = VecMath::Normalized(Gl(n));
        if (glm::dot(normal, dir) > 0.0f) return m_closestHitFraction; // a back face: the ray is leaving
        RaycastHit hit;
        // The fraction is relative to the capped length: 0.25 of a 20 unit ray gives a distance of
        // 5.
        hit.distance = r.m_hitFraction * length;
        hit.point = origin + dir * hit.distance;
        hit.normal = normal;
        FillHit(hit, cs);
        Insert(out, count, hit);
        m_collisionObject = r.m_collisionObject;
        // With room for one hit, shortening the ray lets Bullet skip everything farther away. With
        // more room the fraction must stay as it is, or hits behind this one would be lost.
        if (nearest) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

int Impl::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask, bool triggers, std::span<RaycastHit> out) {
    PrepareQuery();
    Vec3 dir = VecMath::Normalized(direction);
    // Written as a negated comparison so that a NaN distance is turned away too. An infinite
    // distance passes and is cut to MaxQueryDistance on the next line, which keeps the end point
    // finite.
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
    // Selects Bullet's GJK convex cast for convex shapes in place of its default ray test, and
    // skips triangles struck from behind.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest | btTriangleRaycastCallback::kF_FilterBackfaces;
    world.rayTest(Bt(origin), Bt(origin + dir * len), cb);
    return cb.count;
}

// Gathers the colliders a probe touches into one of three places: states if set, otherwise all,
// otherwise the fixed span out. Each is searched before adding, since one collider can yield
// several contact points.
struct Impl::OverlapCollector : btCollisionWorld::ContactResultCallback {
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
        // Bullet also reports points that are close but still apart; a positive distance means a
        // gap, not an overlap.
        if (cp.getDistance() > 0.0f) return 0;
        // The probe can arrive on either side, so both the other object and its child index are
        // picked by comparing with it.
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
            // Once the span is full further colliders are dropped, while any has already been set,
            // so an empty span still yields a yes or no.
            if (count < static_cast<int>(out.size())) out[static_cast<size_t>(count++)] = cs->collider;
        }
        return 0;
    }
};

// Builds the Bullet shape and pose for a query: kind 1 is a capsule from a to b, kind 2 a box,
// anything else a sphere. The shape pointer refers to a member of the same object, so a Probe must
// stay where it was built and outlive the Bullet call that uses it.
struct Impl::Probe {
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
            // Ends this close together give no usable axis to divide by, so the capsule becomes a
            // sphere.
            if (len < 1e-6f) {
                sphere = btSphereShape(r);
                shape = &sphere;
                pose = BtPose(mid, Quat(1, 0, 0, 0));
            } else {
                // Bullet's capsule height excludes the round caps and runs along Y. Ends at
                // (0,0,0) and (0,2,0) with radius 0.5 give height 2, centre (0,1,0) and 3 units
                // from tip to tip.
                capsule = btCapsuleShape(r, len);
                shape = &capsule;
                pose = BtPose(mid, glm::rotation(Vec3(0, 1, 0), axis / len));
            }
        } else if (q.kind == 2) {
            Vec3 half = glm::max(glm::abs(q.halfExtents), Vec3(0.0005f));
            box = btBoxShape(Bt(half));
            // The margin may not exceed the smallest half extent: a box with half extents (0.002,
            // 1, 1) gets 0.002 instead of 0.005.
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

// Shared by Overlap and OverlapAll. The fill callback picks where results go and has to run before
// contactTest, which calls the collector at once. The collector is returned by value after the
// temporary object's address has been cleared from it.
template <class Fill>
Impl::OverlapCollector Impl::ContactTest(const PhysicsWorld::QueryShape& q, uint32_t mask, bool triggers, Fill&& fill) {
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

int Impl::Overlap(const PhysicsWorld::QueryShape& q, uint32_t mask, bool triggers, std::span<Collider*> out) {
    OverlapCollector cb = ContactTest(q, mask, triggers, [&](OverlapCollector& c) { c.out = out; });
    // An empty span turns the call into a plain test that returns 1 or 0 instead of a count.
    return out.empty() ? (cb.any ? 1 : 0) : cb.count;
}

// Appends to out without clearing it. When states is given, the results go there alone and out is
// left untouched.
void Impl::OverlapAll(const PhysicsWorld::QueryShape& q, uint32_t mask, bool triggers, std::vector<Collider*>& out,
                std::vector<ColliderState*>* states) {
    ContactTest(q, mask, triggers, [&](OverlapCollector& c) {
        c.all = &out;
        c.states = states;
    });
}

// Gathers sweep hits much as RayCollector does for rays, but leaves out the colliders listed in
// skip.
struct Impl::SweepCollector : btCollisionWorld::ConvexResultCallback {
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
        // Unlike a ray, a sweep keeps such a hit and turns the normal round, so that it does not
        // point along the motion.
        if (glm::dot(normal, dir) > 0.0f) normal = -normal;
        RaycastHit hit;
        hit.distance = r.m_hitFraction * length;
        // Taken over without a transform, because Bullet gives this point in world space despite
        // the field's name.
        hit.point = Gl(r.m_hitPointLocal);
        hit.normal = normal;
        FillHit(hit, cs);
        Insert(out, count, hit);
        if (nearest) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

// Finds what the shape touches at its start, then moves it along the direction. A maxDistance of 0
// is valid and yields just the initial overlaps, if they were asked for.
int Impl::Sweep(const PhysicsWorld::QueryShape& q, Vec3 direction, float maxDistance, uint32_t mask, bool triggers,
          bool reportInitial, std::span<RaycastHit> out) {
    PrepareQuery();
    Vec3 dir = VecMath::Normalized(direction);
    if (dir == Vec3(0.0f) || maxDistance < 0.0f || out.empty()) return 0;
    float len = std::min(maxDistance, MaxQueryDistance);
    // This buffer is a member reused by each sweep, so its contents last only until the next one.
    scratchStates.clear();
    std::vector<Collider*> unused;
    OverlapAll(q, mask, triggers, unused, &scratchStates);
    int count = 0;
    // Initial overlaps have no real contact point, so they get distance 0, a zero point and a
    // normal against the motion. Even when they are not reported, the list still serves as skip
    // below, and those colliders stay out of the result.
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
    // Carries on from the initial overlaps, so the collector sorts its hits in behind them and
    // respects the space they already use.
    cb.count = count;
    btTransform to = probe.pose;
    // Only the origin moves; the rotation is copied from the start pose, so the shape does not
    // turn on the way.
    to.setOrigin(probe.pose.getOrigin() + Bt(dir * len));
    world.convexSweepTest(probe.shape, probe.pose, to, cb, 0.0f);
    return cb.count;
}

// Keeps the deepest contact of a pair. Bullet's distance is negative inside, so -0.2 becomes a
// depth of 0.2, and starting from 0 rules out points that merely touch.
struct Impl::PenetrationCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* a = nullptr;
    float depth = 0.0f;
    Vec3 dir{0.0f};
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = -cp.getDistance();
        if (d <= depth) return 0;
        depth = d;
        Vec3 n = Gl(cp.m_normalWorldOnB); // points from body B towards body A
        // The normal is flipped when Bullet has put the first collider on the other side, so dir
        // always pushes a out of b.
        dir = w0->getCollisionObject() == a ? n : -n;
        return 0;
    }
};

// Tests two colliders at poses given by the caller, wherever they are in the world, which is why
// Flush is called without syncing poses. On failure dir and dist are left at zero.
bool Impl::ComputePenetration(const Collider* ca, Vec3 pa, Quat ra, const Collider* cb, Vec3 pb, Quat rb, Vec3& dir,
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
    // The collider's centre is scaled and then rotated into place: centre (0,1,0) with scale 2 and
    // no rotation puts the shape 2 units above pa.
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

} // namespace engine::physics_detail

namespace engine {

using physics_detail::ColliderState;
using physics_detail::Impl;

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
    // Cleared here because the inner function only appends.
    out.clear();
    impl->OverlapAll(shape, layerMask, hitTriggers, out, nullptr);
}

bool PhysicsWorld::ComputePenetration(const Collider* a, Vec3 positionA, Quat rotationA, const Collider* b,
                                      Vec3 positionB, Quat rotationB, Vec3& direction, float& distance) {
    return impl->ComputePenetration(a, positionA, rotationA, b, positionB, rotationB, direction, distance);
}

} // namespace engine
