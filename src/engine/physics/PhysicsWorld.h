#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
struct ColliderState;
struct BodyState;
struct Impl;
} // namespace physics_detail

// The physics of one scene, reached by scene.System<PhysicsWorld>(). Colliders and rigid bodies
// register themselves while enabled. Each physics step it pushes kinematic and moved transforms
// into the simulation, steps it by the fixed step with the engine's gravity, writes dynamic
// bodies' poses back to their transforms and raises the contact and trigger callbacks.
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;
    // Shows bodies set to interpolate between their last two step poses, alpha of the way.
    void AfterFixedSteps(float alpha) override;
    // Pushes moved transforms (and pending shape or body changes) into the simulation now.
    void SyncTransforms();

    Scene& scene() const { return owner; }
    int ColliderCount() const;
    int BodyCount() const;
    int StepCount() const { return steps; }
    // The layers of the registered colliders on root or below it (bit i for layer i): a mask that
    // narrows a query to what may belong to root, with the same answers for root's colliders.
    uint32_t ColliderLayersUnder(const Transform* root) const;
    // Wall-clock seconds spent in FixedStep so far (what the game's frame spends on physics).
    double StepSeconds() const { return stepSeconds; }
    // Of StepSeconds, the part spent in the components' contact and trigger callbacks: the
    // game's own logic, run from inside the step.
    double CallbackSeconds() const;

    // Query back ends of the Physics class (see there for the meaning of each).
    int Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
                std::span<RaycastHit> out);
    // shape: 0 sphere (a = centre), 1 capsule (a, b = cap centres), 2 box (a = centre,
    // halfExtents, orientation).
    struct QueryShape {
        int kind = 0;
        Vec3 a{0.0f};
        Vec3 b{0.0f};
        float radius = 0.0f;
        Vec3 halfExtents{0.0f};
        Quat orientation{1, 0, 0, 0};
    };
    int Sweep(const QueryShape& shape, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
              bool reportInitialOverlaps, std::span<RaycastHit> out);
    // Writes up to out.size() colliders; returns how many were written. With out empty it only
    // answers whether anything overlaps (1 or 0).
    int Overlap(const QueryShape& shape, uint32_t layerMask, bool hitTriggers, std::span<Collider*> out);
    void OverlapAll(const QueryShape& shape, uint32_t layerMask, bool hitTriggers, std::vector<Collider*>& out);
    bool ComputePenetration(const Collider* a, Vec3 positionA, Quat rotationA, const Collider* b, Vec3 positionB,
                            Quat rotationB, Vec3& direction, float& distance);

    void IgnoreCollision(Collider* a, Collider* b, bool ignore);
    bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

private:
    friend class Collider;
    friend class Rigidbody;

    void Add(Collider* collider);
    void Remove(Collider* collider);
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void ColliderChanged(Collider* collider);
    void BodyChanged(Rigidbody* body);
    // Puts a body's transform back on its physics pose if it shows a blend.
    void Settle(Rigidbody* body);
    // Drops the ignored pairs of a destroyed collider.
    void Forget(const Collider* collider);

    Scene& owner;
    std::unique_ptr<physics_detail::Impl> impl;
    int steps = 0;
    double stepSeconds = 0.0;
    // The last answer of ColliderLayersUnder, kept while nothing it depends on has changed.
    struct LayersUnderMemo {
        const Transform* root = nullptr;
        uint64_t hierarchy = 0, layers = 0, colliders = 0;
        uint32_t mask = 0;
        bool valid = false;
    };
    mutable LayersUnderMemo layersUnder;
    // Grows whenever a collider registers or leaves.
    uint64_t colliderChanges = 0;
};

} // namespace engine
