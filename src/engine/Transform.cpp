/*
 * Keeps each object's pose relative to its parent and derives world values by combining the chain
 * of parents on demand. Setters that take world values convert them into the parent's space, store
 * only local ones and call Touch, whose version bump makes the cached world pose stale.
 * Reparenting edits the child lists, or the scene's roots for objects without a parent.
 */
#include "engine/Transform.h"
#include "engine/Scene.h"
#include <algorithm>

namespace engine {

int Transform::SiblingIndex() const {
    const auto& list = parent ? parent->children : std::vector<Transform*>();
    if (!parent) {
        const auto& roots = gameObject()->scene()->Roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i]->transform() == this) return static_cast<int>(i);
        return 0;
    }
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

// A transform counts as its own child here, which also lets SetParent refuse itself as parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    if (newParent && newParent->IsChildOf(this)) return; // would make a cycle
    // World values must be read before relinking, because afterwards the same local pose is
    // measured from the new parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    Scene* scene = gameObject()->scene();
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        auto& roots = scene->roots;
        roots.erase(std::remove(roots.begin(), roots.end(), gameObject()), roots.end());
    }
    parent = newParent;
    ++hierarchyChanges;
    if (parent) parent->children.push_back(this);
    else scene->roots.push_back(gameObject());
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent ? parent->lossyScale() : Vec3(1.0f);
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
        // Scale is divided per axis: world scale 6 under a parent scale of 3 stores 2. A parent
        // axis near zero keeps the world value undivided.
        localScl = Vec3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z));
    }
    // Needed even when the local pose was left alone, so that watchers of Version() notice the
    // move.
    Touch();
    gameObject()->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children)
        if (c->gameObject()->name() == childName) return c;
    return nullptr;
}

Transform* Transform::FindDeep(std::string_view childName) const {
    for (Transform* c : children) {
        if (c->gameObject()->name() == childName) return c;
        if (Transform* d = c->FindDeep(childName)) return d;
    }
    return nullptr;
}

const Transform::WorldPose& Transform::World() const {
    const WorldPose* above = parent ? &parent->World() : nullptr;
    // The parent was brought up to date first, and a recomputed parent has a new stamp. A change
    // high in the chain thus reaches this check without any walk down to the children.
    if (world.stamp != 0 && world.version == version && world.parent == parent &&
        world.parentStamp == (above ? above->stamp : 0))
        return world;
    Mat4 local = glm::translate(Mat4(1.0f), localPos) * glm::mat4_cast(localRot) * glm::scale(Mat4(1.0f), localScl);
    world.matrix = above ? above->matrix * local : local;
    world.rotation = above ? above->rotation * localRot : localRot;
    world.scale = above ? above->scale * localScl : localScl;
    world.stamp = ++worldStamps;
    world.version = version;
    world.parent = parent;
    world.parentStamp = above ? above->stamp : 0;
    return world;
}

Vec3 Transform::position() const {
    // The parent's matrix is enough here, so this transform's own matrix isn't built.
    return parent ? Vec3(parent->World().matrix * Vec4(localPos, 1.0f)) : localPos;
}

Quat Transform::rotation() const { return parent ? parent->World().rotation * localRot : localRot; }

Vec3 Transform::lossyScale() const { return parent ? parent->World().scale * localScl : localScl; }

void Transform::SetPosition(Vec3 p) {
    localPos = parent ? Vec3(parent->WorldToLocal() * Vec4(p, 1.0f)) : p;
    Touch();
}

void Transform::SetRotation(Quat r) {
    // The parent's rotation is undone on the left because World() multiplies parent by local.
    localRot = glm::normalize(parent ? glm::inverse(parent->rotation()) * r : r);
    Touch();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 d = worldTarget - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(VecMath::LookRotation(d, up));
}

} // namespace engine
