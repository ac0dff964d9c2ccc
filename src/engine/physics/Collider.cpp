/*
 * Turns collider settings and the owning object's transform into world-space shapes: boxes,
 * nearest points, triangles and capsule segments. Setters store a value and pass through
 * ShapeChanged to the physics world, which is reached through the world pointer; while that is
 * null nobody is told. Enabling adds the collider to its scene's PhysicsWorld, and disabling,
 * destroying or deleting it takes it out again. Spheres and capsules scale by their largest
 * relevant axis so that they stay round.
 */
#include "engine/physics/Collider.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Each bit of i picks the sign along one axis, so i = 5 (binary 101) is the +x, -y, +z corner. The
// axes must be unit length, because half alone carries the size.
void AppendBox(Vec3 c, const Vec3 axes[3], Vec3 half, std::vector<Vec3>& v, std::vector<int>& idx) {
    // Read before the corners are pushed, so that the indices stay right when the buffer already
    // holds other shapes.
    int base = static_cast<int>(v.size());
    for (int i = 0; i < 8; ++i) {
        Vec3 s((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        v.push_back(c + axes[0] * (s.x * half.x) + axes[1] * (s.y * half.y) + axes[2] * (s.z * half.z));
    }
    // Outward-facing triangles of the six faces (corner bit 0 = x, 1 = y, 2 = z).
    static const int faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                     {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (const auto& f : faces)
        for (int k : f) idx.push_back(base + k);
}

} // namespace

// The derived part is already gone here, so Remove cannot call LocalBounds or read the shape's
// sizes.
Collider::~Collider() {
    if (world) world->Remove(this);
}

void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    trigger = value;
    ShapeChanged();
}

// The derived constructors call this too; world is still null then, so the value is just stored.
void Collider::SetCenter(Vec3 value) {
    centerOffset = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world) world->ColliderChanged(this);
}

void Collider::OnEnable() { scene()->System<PhysicsWorld>().Add(this); }

void Collider::OnDisable() {
    if (world) world->Remove(this);
}

// Forget runs even if the collider was disabled earlier and world is null. FindSystem may give
// null, hence the check.
void Collider::OnDestroy() {
    if (world) world->Remove(this);
    if (auto* w = scene()->FindSystem<PhysicsWorld>()) w->Forget(this);
}

// The search starts at the collider's own object. A disabled Rigidbody does not end it; the walk
// goes on to the parents.
Rigidbody* Collider::attachedRigidbody() const {
    if (shapeKind == Shape::Mesh) return nullptr;
    for (const GameObject* g = gameObject(); g; g = g->ParentObject())
        if (Rigidbody* rb = g->GetComponent<Rigidbody>())
            if (rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

Vec3 Collider::WorldScale() const { return transform()->lossyScale(); }

Bounds Collider::bounds() const {
    const Transform* t = transform();
    if (shapeKind == Shape::Sphere) {
        Vec3 s = glm::abs(WorldScale());
        // A radius of 0.5 under scale (1, 2, 3) becomes 1.5, giving a box 3 wide.
        float r = static_cast<const SphereCollider*>(this)->radius() * std::max(s.x, std::max(s.y, s.z));
        return Bounds(t->TransformPoint(centerOffset), Vec3(2.0f * r));
    }
    if (shapeKind == Shape::Capsule) {
        Vec3 a, b;
        float r;
        static_cast<const CapsuleCollider*>(this)->WorldSegment(a, b, r);
        Bounds out;
        out.SetMinMax(glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r));
        return out;
    }
    Bounds local = LocalBounds();
    Mat4 m = t->LocalToWorld();
    // Starts as a zero-size box at the transformed centre, which lies inside the result, and grows
    // over the eight corners. A unit cube turned 45 degrees about y ends up about 1.41 wide in x
    // and z.
    Bounds out(Vec3(m * Vec4(local.center, 1.0f)), Vec3(0.0f));
    for (int i = 0; i < 8; ++i) {
        Vec3 s((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        out.Encapsulate(Vec3(m * Vec4(local.center + s * local.extents, 1.0f)));
    }
    return out;
}

Vec3 Collider::ClosestPoint(Vec3 p) const {
    const Transform* t = transform();
    Vec3 scale = glm::abs(WorldScale());
    switch (shapeKind) {
    case Shape::Box: {
        Quat r = t->rotation();
        Vec3 c = t->TransformPoint(centerOffset);
        Vec3 half = static_cast<const BoxCollider*>(this)->size() * scale * 0.5f;
        // Only position and rotation are undone, since half already includes the scale.
        Vec3 local = glm::inverse(r) * (p - c);
        return c + r * glm::clamp(local, -half, half);
    }
    case Shape::Sphere: {
        Vec3 c = t->TransformPoint(centerOffset);
        float rad = static_cast<const SphereCollider*>(this)->radius() * std::max(scale.x, std::max(scale.y, scale.z));
        Vec3 d = p - c;
        float len = glm::length(d);
        // With radius 0.5 and distance 2 the offset shrinks by 0.25. The inside test also catches
        // len = 0, which would otherwise divide by zero.
        return len <= rad ? p : c + d * (rad / len);
    }
    case Shape::Capsule: {
        Vec3 a, b;
        float rad;
        static_cast<const CapsuleCollider*>(this)->WorldSegment(a, b, rad);
        Vec3 ab = b - a;
        float l2 = glm::dot(ab, ab);
        // The fraction along the segment nearest to p, held to 0..1 so the caps take over beyond
        // the ends. When both cap centres coincide, 0 avoids dividing by zero.
        float k = l2 > 1e-12f ? Mathf::Clamp01(glm::dot(p - a, ab) / l2) : 0.0f;
        Vec3 q = a + ab * k;
        Vec3 d = p - q;
        float len = glm::length(d);
        return len <= rad ? p : q + d * (rad / len);
    }
    case Shape::Mesh:
        break;
    }
    return ClosestPointOnBounds(p);
}

void Collider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform* t = transform();
    if (shapeKind == Shape::Box) {
        Quat r = t->rotation();
        Vec3 axes[3] = {r * Vec3(1, 0, 0), r * Vec3(0, 1, 0), r * Vec3(0, 0, 1)};
        Vec3 half = static_cast<const BoxCollider*>(this)->size() * glm::abs(WorldScale()) * 0.5f;
        AppendBox(t->TransformPoint(centerOffset), axes, half, vertices, indices);
    } else if (shapeKind == Shape::Mesh) {
        auto* mesh = static_cast<const MeshCollider*>(this);
        Mat4 m = t->LocalToWorld();
        // With 8 vertices already present, mesh index 0 becomes 8.
        int base = static_cast<int>(vertices.size());
        for (Vec3 v : mesh->vertices()) vertices.push_back(Vec3(m * Vec4(v, 1.0f)));
        for (int i : mesh->indices()) indices.push_back(base + i);
    } else {
        Bounds b = bounds();
        Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
        AppendBox(b.center, axes, b.extents, vertices, indices);
    }
}

// With radius 0.5, height 2, axis y and scale (1, 3, 2), the radius becomes 1 and half = 3 - 1 =
// 2, so the total length is 6. If the scaled height is below the diameter, half is 0 and the
// capsule becomes a sphere.
void CapsuleCollider::WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const {
    const Transform* t = transform();
    Vec3 s = glm::abs(WorldScale());
    int axis = axisValue;
    Vec3 unit(0.0f);
    unit[axis] = 1.0f;
    Vec3 dir = t->rotation() * unit;
    worldRadius = radiusValue * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float half = std::max(0.0f, heightValue * s[axis] * 0.5f - worldRadius);
    Vec3 c = t->TransformPoint(center());
    a = c - dir * half;
    b = c + dir * half;
}

Bounds CapsuleCollider::LocalBounds() const {
    Vec3 size(radiusValue * 2.0f);
    size[axisValue] = std::max(heightValue, radiusValue * 2.0f);
    return Bounds(center(), size);
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    meshVertices = std::move(vertices);
    meshIndices.clear();
    int n = static_cast<int>(meshVertices.size());
    // Leftover indices after the last full triple are ignored. With 4 vertices, {0,1,2, 0,2,7, 3}
    // keeps just the first triangle.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        meshIndices.insert(meshIndices.end(), {a, b, c});
    }
    ShapeChanged();
}

Bounds MeshCollider::LocalBounds() const {
    if (meshVertices.empty()) return Bounds();
    // Starting at the first vertex keeps the origin out of the box unless the mesh reaches it.
    Bounds b(meshVertices[0], Vec3(0.0f));
    for (Vec3 v : meshVertices) b.Encapsulate(v);
    return b;
}

} // namespace engine
