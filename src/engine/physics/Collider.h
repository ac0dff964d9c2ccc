#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/Bounds.h"
#include <vector>

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
struct Impl;
}

// Base of the collision shapes. A collider belongs to the nearest enabled Rigidbody on its object
// or above it (its shapes then form that body's compound); without one it is static and follows
// its transform when that is moved. Triggers report overlaps but never push anything.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    ~Collider() override;

    Shape shape() const { return shapeKind; }
    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool value);
    // Offset of the shape in the object's local space (scaled with it); meshes have none.
    Vec3 center() const { return centerOffset; }
    void SetCenter(Vec3 value);

    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape at its transform's current pose.
    Bounds bounds() const;
    // Nearest point of the shape to position (position itself when inside); a mesh answers with
    // its bounds.
    Vec3 ClosestPoint(Vec3 position) const;
    Vec3 ClosestPointOnBounds(Vec3 position) const { return bounds().ClosestPoint(position); }
    // Appends the shape's surface as world-space triangles (spheres and capsules as their boxes).
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;
    // World scale factors applied to the shape's own sizes.
    Vec3 WorldScale() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(Shape kind) : shapeKind(kind) {}
    // Tells the world that the shape's parameters changed.
    void ShapeChanged();
    // Shape in its own frame at unit scale: the local box corners (for bounds and nav baking).
    virtual Bounds LocalBounds() const = 0;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    Shape shapeKind;
    bool trigger = false;
    Vec3 centerOffset{0.0f};
    PhysicsWorld* world = nullptr;
    physics_detail::ColliderState* state = nullptr;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    explicit BoxCollider(Vec3 boxSize, Vec3 boxCenter = Vec3(0.0f)) : Collider(Shape::Box), boxSizeValue(boxSize) {
        SetCenter(boxCenter);
    }
    Vec3 size() const { return boxSizeValue; }
    void SetSize(Vec3 value) { boxSizeValue = glm::abs(value); ShapeChanged(); }

protected:
    Bounds LocalBounds() const override { return Bounds(center(), boxSizeValue); }

private:
    Vec3 boxSizeValue{1.0f};
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    explicit SphereCollider(float r, Vec3 sphereCenter = Vec3(0.0f)) : Collider(Shape::Sphere), radiusValue(r) {
        SetCenter(sphereCenter);
    }
    float radius() const { return radiusValue; }
    void SetRadius(float value) { radiusValue = std::max(0.0f, value); ShapeChanged(); }

protected:
    Bounds LocalBounds() const override { return Bounds(center(), Vec3(radiusValue * 2.0f)); }

private:
    float radiusValue = 0.5f;
};

// A capsule along one local axis (direction 0 = x, 1 = y, 2 = z); height is the full length
// including both caps and never less than twice the radius.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Shape::Capsule) {}
    CapsuleCollider(float r, float h, int axis = 1, Vec3 capsuleCenter = Vec3(0.0f))
        : Collider(Shape::Capsule), radiusValue(r), heightValue(h), axisValue(axis) {
        SetCenter(capsuleCenter);
    }
    float radius() const { return radiusValue; }
    float height() const { return heightValue; }
    int direction() const { return axisValue; }
    void SetRadius(float value) { radiusValue = std::max(0.0f, value); ShapeChanged(); }
    void SetHeight(float value) { heightValue = std::max(0.0f, value); ShapeChanged(); }
    void SetDirection(int axis) { axisValue = Mathf::Clamp(axis, 0, 2); ShapeChanged(); }
    // World-space centres of the two cap spheres and the world radius.
    void WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const;

protected:
    Bounds LocalBounds() const override;

private:
    float radiusValue = 0.5f;
    float heightValue = 2.0f;
    int axisValue = 1;
};

// A static triangle mesh in the object's local space. It never joins a rigid body's compound:
// under a rigid body it stays a static shape that follows its transform.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Shape::Mesh) {}
    MeshCollider(std::vector<Vec3> vertices, std::vector<int> indices) : Collider(Shape::Mesh) {
        SetMesh(std::move(vertices), std::move(indices));
    }
    // Indices come in threes; out-of-range triangles are dropped.
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    const std::vector<Vec3>& vertices() const { return meshVertices; }
    const std::vector<int>& indices() const { return meshIndices; }

protected:
    Bounds LocalBounds() const override;

private:
    std::vector<Vec3> meshVertices;
    std::vector<int> meshIndices;
};

} // namespace engine
