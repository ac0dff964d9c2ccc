#pragma once
// Private to src/engine/physics/*.cpp: the simulation-side records behind colliders and bodies.
#include "engine/Math.h"
#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;
class btCollisionObject;
class btRigidBody;
class btCompoundShape;
class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace engine {
class Collider;
class Rigidbody;
class PhysicsWorld;
} // namespace engine

namespace engine::physics_detail {

struct BodyState;
struct Impl;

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

} // namespace engine::physics_detail
