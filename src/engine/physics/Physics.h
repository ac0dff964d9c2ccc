#pragma once
#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace engine {

class Collider;

// Queries and settings of the physics of the active scene (Engine::ActiveScene()). Every query
// takes a layer mask (bit i = layer i) and a trigger policy. Queries see colliders as they were
// at the last physics step or SyncTransforms (unless AutoSyncTransforms is on); colliders added
// or changed since are always seen. The NonAlloc forms write into the caller's buffer, never
// allocate, report at most the buffer's size and sort hits by distance, nearest first.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t IgnoreRaycastLayer = 2;
    // Every layer except the ignore-ray-cast layer 2.
    static constexpr uint32_t DefaultRaycastLayers = AllLayers & ~(1u << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr int LayerCount = 32;
    using Q = QueryTriggerInteraction;

    // Nearest hit along the ray; a collider that contains the origin is not hit.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers, Q triggers = Q::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers, Q triggers = Q::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers, Q triggers = Q::UseGlobal);
    // Every collider along the ray (its nearest hit each), sorted by distance.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers, Q triggers = Q::UseGlobal);
    static int RaycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> results,
                               float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                               Q triggers = Q::UseGlobal);
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Infinity,
                               uint32_t layerMask = DefaultRaycastLayers, Q triggers = Q::UseGlobal);

    // Sweeps. The nearest forms skip colliders the shape overlaps at its start; the NonAlloc and
    // All forms report those with distance 0.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                           uint32_t layerMask = DefaultRaycastLayers, Q triggers = Q::UseGlobal);
    static int SphereCastNonAlloc(Vec3 origin, float radius, Vec3 direction, std::span<RaycastHit> results,
                                  float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                                  Q triggers = Q::UseGlobal);
    // A capsule between the centres of its two cap spheres.
    static bool CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                            float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                            Q triggers = Q::UseGlobal);
    static int CapsuleCastNonAlloc(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                   std::span<RaycastHit> results, float maxDistance = Infinity,
                                   uint32_t layerMask = DefaultRaycastLayers, Q triggers = Q::UseGlobal);
    static bool BoxCast(Vec3 center, Vec3 halfExtents, Vec3 direction, RaycastHit& hit, Quat orientation,
                        float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                        Q triggers = Q::UseGlobal);

    // Overlaps (each collider once, in no particular order) and checks.
    static int OverlapSphereNonAlloc(Vec3 position, float radius, std::span<Collider*> results,
                                     uint32_t layerMask = AllLayers, Q triggers = Q::UseGlobal);
    static int OverlapCapsuleNonAlloc(Vec3 point0, Vec3 point1, float radius, std::span<Collider*> results,
                                      uint32_t layerMask = AllLayers, Q triggers = Q::UseGlobal);
    static int OverlapBoxNonAlloc(Vec3 center, Vec3 halfExtents, std::span<Collider*> results,
                                  Quat orientation = Quat(1, 0, 0, 0), uint32_t layerMask = AllLayers,
                                  Q triggers = Q::UseGlobal);
    // The layers of the colliders on root or below it (see PhysicsWorld::ColliderLayersUnder).
    static uint32_t ColliderLayersUnder(const Transform* root);
    static std::vector<Collider*> OverlapSphere(Vec3 position, float radius, uint32_t layerMask = AllLayers,
                                                Q triggers = Q::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(Vec3 point0, Vec3 point1, float radius,
                                                 uint32_t layerMask = AllLayers, Q triggers = Q::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation = Quat(1, 0, 0, 0),
                                             uint32_t layerMask = AllLayers, Q triggers = Q::UseGlobal);
    static bool CheckSphere(Vec3 position, float radius, uint32_t layerMask = DefaultRaycastLayers,
                            Q triggers = Q::UseGlobal);
    static bool CheckCapsule(Vec3 start, Vec3 end, float radius, uint32_t layerMask = DefaultRaycastLayers,
                             Q triggers = Q::UseGlobal);
    static bool CheckBox(Vec3 center, Vec3 halfExtents, Quat orientation = Quat(1, 0, 0, 0),
                         uint32_t layerMask = DefaultRaycastLayers, Q triggers = Q::UseGlobal);

    // The smallest move (direction × distance) that separates collider a at (positionA,
    // rotationA) from collider b at (positionB, rotationB); false when they do not overlap.
    static bool ComputePenetration(const Collider* a, Vec3 positionA, Quat rotationA, const Collider* b,
                                   Vec3 positionB, Quat rotationB, Vec3& direction, float& distance);

    // Contacts between two colliders (kept until either is destroyed, also while inactive).
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);
    // The layer-collision matrix: whether colliders on the two layers pass through each other.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Bit i set when the matrix lets layer collide with layer i.
    static uint32_t CollisionMaskOf(int layer);
    static void ResetLayerCollisionMatrix();
    static uint32_t LayerMatrixVersion() { return matrixVersion; }

    // Pushes moved transforms into the physics world now.
    static void SyncTransforms();
    static bool AutoSyncTransforms() { return autoSync; }
    static void SetAutoSyncTransforms(bool value) { autoSync = value; }
    // What QueryTriggerInteraction::UseGlobal means (true: triggers are hit).
    static bool QueriesHitTriggers() { return hitTriggers; }
    static void SetQueriesHitTriggers(bool value) { hitTriggers = value; }
    static bool HitsTriggers(Q triggers) { return triggers == Q::Collide || (triggers == Q::UseGlobal && hitTriggers); }

    static Vec3 gravity();
    static void SetGravity(Vec3 value);

private:
    static inline uint32_t layerMatrix[LayerCount] = {
        AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers,
        AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers,
        AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers,
        AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers, AllLayers};
    static inline uint32_t matrixVersion = 0;
    static inline bool autoSync = false;
    static inline bool hitTriggers = true;
};

} // namespace engine
