/*
 * Decides which collision objects Bullet may pair up, judging bodies, triggers, layers and a set
 * of ignored collider pairs. Bullet asks PairFilter when two bounding boxes start to overlap and
 * keeps the accepted pair, so a changed rule reaches objects that already overlap only once they
 * are removed and added again. The Readd functions do that, and IgnoreCollision calls them after
 * editing the set.
 */
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Physics.h"

namespace engine::physics_detail {

bool Impl::Ignored(const Collider* a, const Collider* b) const {
    if (ignoredPairs.empty()) return false;
    // The smaller id goes first, so (7, 3) and (3, 7) find the same entry; IgnoreCollision must
    // build its keys in the same order.
    int64_t x = a->InstanceId(), y = b->InstanceId();
    return ignoredPairs.count(x < y ? std::make_pair(x, y) : std::make_pair(y, x)) > 0;
}

bool Impl::Describe(const btCollisionObject* obj, Side& s) {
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
    // A collider with its own collision object never counts as dynamic, even when it belongs to a
    // moving body.
    s.dynamic = s.body && !s.body->rb->isKinematic() && !s.single;
    s.detect = !s.body || s.body->rb->detectCollisions();
    return true;
}

bool Impl::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    Side sa, sb;
    if (!Describe(a, sa) || !Describe(b, sb)) return false;
    if (sa.body && sa.body == sb.body) return false;
    if (!sa.detect || !sb.detect) return false;
    if (sa.trigger || sb.trigger) {
        if (!sa.hasBody && !sb.hasBody) return false;
    } else if (!sa.dynamic && !sb.dynamic) {
        return false;
    }
    // Stops at the first part that passes: one allowed pair of colliders lets the two whole
    // objects through.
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

void Impl::Readd(ColliderState* cs) {
    if (!cs->inWorld) return;
    world.removeCollisionObject(cs->object.get());
    world.addCollisionObject(cs->object.get(), 1, -1);
    cs->object->forceActivationState(cs->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void Impl::Readd(BodyState* b) {
    if (!b->inWorld) return;
    world.removeRigidBody(b->body.get());
    world.addRigidBody(b->body.get(), 1, -1);
    gravityStale = true; // adding a body gives it the world's (zero) gravity
    if (b->rb->isKinematic()) b->body->forceActivationState(DISABLE_DEACTIVATION);
    // Triggers have collision objects of their own, so re-adding the body's object leaves their
    // pairs as they were.
    for (ColliderState* t : b->triggers) Readd(t);
}

void Impl::ReaddAll() {
    // Colliders that belong to a body are left to the second loop, which re-adds them through that
    // body.
    for (auto& c : colliders)
        if (!c->body) Readd(c.get());
    for (auto& b : bodies) Readd(b.get());
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return impl->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
}

} // namespace engine::physics_detail

namespace engine {

using physics_detail::ColliderState;
using physics_detail::Impl;

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    int64_t x = a->InstanceId(), y = b->InstanceId();
    auto key = x < y ? std::make_pair(x, y) : std::make_pair(y, x);
    // Both calls tell whether the set really changed, so a repeated request skips the costly
    // re-adding.
    bool changed = ignore ? impl->ignoredPairs.insert(key).second : impl->ignoredPairs.erase(key) > 0;
    if (!changed) return;
    for (Collider* c : {a, b}) {
        ColliderState* cs = c->state;
        if (!cs) continue;
        // A solid collider is part of its body's object, so the whole body has to be re-added.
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
