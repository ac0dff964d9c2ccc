/*
 * Turns Bullet's contact points into enter, stay and exit callbacks on components. CollectContacts
 * reduces the points to one record per collider pair and compares the sorted list with that of the
 * step before; Queue stores the differences, and Dispatch delivers them to both sides. Callbacks
 * run after collection has finished, so they can destroy colliders without disturbing it.
 */
#include "engine/physics/PhysicsInternal.h"
#include <algorithm>

namespace engine::physics_detail {

void Impl::CollectContacts() {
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
            // Bullet also keeps points that are still slightly apart. Solid pairs count up to a
            // gap of 0.01, triggers only when they touch or overlap.
            if (pt.getDistance() > (trig ? 0.0f : 0.01f)) continue;
            Vec3 normal = Gl(pt.m_normalWorldOnB); // from b towards a
            if (a->collider->InstanceId() > b->collider->InstanceId()) {
                std::swap(a, b);
                // The normal has to flip with the swap so that it still points from second to
                // first.
                normal = -normal;
            }
            PairRecord* rec = nullptr;
            // One manifold can cover several pairs when a compound is involved, so only records
            // added for this manifold are searched. The lookup is repeated per point because
            // emplace_back may move the records.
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
            // Summed over every accepted point, including those beyond MaxContacts that are not
            // stored.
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
    // Walks both sorted lists together. With previous (1,2), (3,4) and current (1,2), (2,5), it
    // queues Stay for (1,2), Enter for (2,5) and Exit for (3,4).
    while (i < current.size() || j < previous.size()) {
        if (j >= previous.size() || (i < current.size() && current[i] < previous[j])) {
            Queue(PendingEvent::Enter, current[i++]);
        } else if (i >= current.size() || previous[j] < current[i]) {
            // An exit has no current record, so it carries the contacts and impulse of the last
            // touching step.
            Queue(PendingEvent::Exit, previous[j++]);
        } else {
            Queue(PendingEvent::Stay, current[i++]);
            ++j;
        }
    }
    std::swap(previous, current);
}

void Impl::Queue(PendingEvent::Kind kind, const PairRecord& r) {
    events.push_back(PendingEvent{kind, r.trigger, Ref<Collider>(r.first), Ref<Collider>(r.second), r});
}

Vec3 Impl::VelocityOf(const Collider* c) {
    Rigidbody* rb = c->attachedRigidbody();
    return rb ? rb->velocity() : Vec3(0.0f);
}

// Tells the components on the collider's object and, if different, those on its rigid body's
// object. The list is copied first, since a callback may change the components being walked.
void Impl::Deliver(Collider* self, Collider* other, const PendingEvent& e, bool selfIsFirst) {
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
        // The stored impulse pushes the first collider, so the second one receives it negated,
        // along with flipped normals and swapped colliders.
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
        // Checked right before each call, because an earlier callback may have disabled this
        // component.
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

void Impl::Dispatch() {
    for (size_t i = 0; i < events.size(); ++i) {
        Collider* a = events[i].first.Get();
        Collider* b = events[i].second.Get();
        if (!a || !b) continue;
        Deliver(a, b, events[i], true);
        // The first delivery may have destroyed either collider, so both references are resolved
        // again.
        if (events[i].second.Get() && events[i].first.Get()) Deliver(b, a, events[i], false);
    }
    events.clear();
}

// Drops a collider's pairs by pointer from both lists, so the next comparison neither touches it
// nor queues an exit for it.
void Impl::ForgetPairs(const Collider* c) {
    auto drop = [c](std::vector<PairRecord>& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [c](const PairRecord& r) { return r.first == c || r.second == c; }),
                v.end());
    };
    drop(previous);
    drop(current);
}

} // namespace engine::physics_detail
