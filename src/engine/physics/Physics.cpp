/*
 * Static front end that forwards physics queries to the PhysicsWorld of the active scene. A query
 * packs its shape into a QueryShape, turns the trigger policy into a bool with HitsTriggers and
 * passes both on with the layer mask; without an active scene it reports nothing found. Functions
 * on a pair of colliders use the first collider's scene instead, so they also work outside the
 * active one. The layer matrix is static and therefore shared by all scenes, and a version number
 * tells readers when it has changed.
 */
#include "engine/physics/Physics.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Null when no scene is active, so callers must test the result before use.
PhysicsWorld* ActiveWorld() {
    Scene* s = Engine::ActiveScene();
    return s ? &s->System<PhysicsWorld>() : nullptr;
}

// Accepts null and a collider without a scene; both give null, which lets callers read a->scene()
// once this has succeeded.
PhysicsWorld* WorldOf(const Collider* c) {
    if (!c || !c->scene()) return nullptr;
    return &c->scene()->System<PhysicsWorld>();
}

// The kind numbers of these three builders (0 sphere, 1 capsule, 2 box) must match what
// PhysicsWorld expects. Fields a shape does not use keep their defaults.
PhysicsWorld::QueryShape Sphere(Vec3 c, float r) {
    PhysicsWorld::QueryShape q;
    q.kind = 0;
    q.a = c;
    q.radius = r;
    return q;
}

// Here a and b are the centres of the cap spheres, not the tips, so the full length is their
// distance plus 2r.
PhysicsWorld::QueryShape Capsule(Vec3 a, Vec3 b, float r) {
    PhysicsWorld::QueryShape q;
    q.kind = 1;
    q.a = a;
    q.b = b;
    q.radius = r;
    return q;
}

// Takes half sizes, unlike the Bounds constructor, which takes the full size.
PhysicsWorld::QueryShape Box(Vec3 c, Vec3 half, Quat rot) {
    PhysicsWorld::QueryShape q;
    q.kind = 2;
    q.a = c;
    q.halfExtents = half;
    q.orientation = rot;
    return q;
}

// Shared by the sweeps that return a single hit. It lends the caller's hit to Sweep as a
// one-element buffer and passes false where the NonAlloc sweeps pass true, in line with their
// different treatment of shapes overlapping at the start.
bool Nearest(const PhysicsWorld::QueryShape& q, Vec3 dir, RaycastHit& hit, float maxDistance, uint32_t mask,
             QueryTriggerInteraction t) {
    PhysicsWorld* w = ActiveWorld();
    // Cleared before the world check, so the caller does not keep an old hit when there is no
    // world.
    hit = RaycastHit{};
    if (!w) return false;
    return w->Sweep(q, dir, maxDistance, mask, Physics::HitsTriggers(t), false, std::span<RaycastHit>(&hit, 1)) > 0;
}

} // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask, Q triggers) {
    hit = RaycastHit{};
    PhysicsWorld* w = ActiveWorld();
    if (!w) return false;
    return w->Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), std::span<RaycastHit>(&hit, 1)) > 0;
}

// For callers that need just yes or no; the hit is filled in and thrown away.
bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, Q triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask, Q triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

// Repeats the whole query with a larger buffer, 64, then 256, then 1024 slots, until at least one
// slot stays unused.
std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                            Q triggers) {
    std::vector<RaycastHit> out(64);
    for (;;) {
        int n = RaycastNonAlloc(origin, direction, out, maxDistance, layerMask, triggers);
        // A full buffer may have cut hits off, so exactly 64 hits also cause a second pass.
        // Without a world n is 0 and the result is empty.
        if (n < static_cast<int>(out.size())) {
            out.resize(static_cast<size_t>(n));
            return out;
        }
        out.resize(out.size() * 4);
    }
}

int Physics::RaycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> results, float maxDistance,
                             uint32_t layerMask, Q triggers) {
    PhysicsWorld* w = ActiveWorld();
    if (!w || results.empty()) return 0;
    // A single slot would mean "nearest only" to the back end, which is the same answer.
    return w->Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), results);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, uint32_t layerMask,
                             Q triggers) {
    return RaycastNonAlloc(ray.origin, ray.direction, results, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, Q triggers) {
    return Nearest(Sphere(origin, radius), direction, hit, maxDistance, layerMask, triggers);
}

// Passes true to Sweep, so colliders touched at the start are reported as well, and the return
// value is the number of hits.
int Physics::SphereCastNonAlloc(Vec3 origin, float radius, Vec3 direction, std::span<RaycastHit> results,
                                float maxDistance, uint32_t layerMask, Q triggers) {
    PhysicsWorld* w = ActiveWorld();
    if (!w) return 0;
    return w->Sweep(Sphere(origin, radius), direction, maxDistance, layerMask, HitsTriggers(triggers), true, results);
}

bool Physics::CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                          uint32_t layerMask, Q triggers) {
    return Nearest(Capsule(point1, point2, radius), direction, hit, maxDistance, layerMask, triggers);
}

int Physics::CapsuleCastNonAlloc(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                 std::span<RaycastHit> results, float maxDistance, uint32_t layerMask, Q triggers) {
    PhysicsWorld* w = ActiveWorld();
    if (!w) return 0;
    return w->Sweep(Capsule(point1, point2, radius), direction, maxDistance, layerMask, HitsTriggers(triggers), true,
                    results);
}

bool Physics::BoxCast(Vec3 center, Vec3 halfExtents, Vec3 direction, RaycastHit& hit, Quat orientation,
                      float maxDistance, uint32_t layerMask, Q triggers) {
    return Nearest(Box(center, halfExtents, orientation), direction, hit, maxDistance, layerMask, triggers);
}

int Physics::OverlapSphereNonAlloc(Vec3 position, float radius, std::span<Collider*> results, uint32_t layerMask,
                                   Q triggers) {
    PhysicsWorld* w = ActiveWorld();
    // The empty case must stop here: CheckSphere relies on Overlap returning more than 0 for an
    // empty span, which would be a count larger than this buffer.
    if (!w || results.empty()) return 0;
    return w->Overlap(Sphere(position, radius), layerMask, HitsTriggers(triggers), results);
}

int Physics::OverlapCapsuleNonAlloc(Vec3 point0, Vec3 point1, float radius, std::span<Collider*> results,
                                    uint32_t layerMask, Q triggers) {
    PhysicsWorld* w = ActiveWorld();
    if (!w || results.empty()) return 0;
    return w->Overlap(Capsule(point0, point1, radius), layerMask, HitsTriggers(triggers), results);
}

int Physics::OverlapBoxNonAlloc(Vec3 center, Vec3 halfExtents, std::span<Collider*> results, Quat orientation,
                                uint32_t layerMask, Q triggers) {
    PhysicsWorld* w = ActiveWorld();
    // Same guard as in OverlapSphereNonAlloc: an empty buffer must report 0 even when something
    // overlaps.
    if (!w || results.empty()) return 0;
    return w->Overlap(Box(center, halfExtents, orientation), layerMask, HitsTriggers(triggers), results);
}

uint32_t Physics::ColliderLayersUnder(const Transform* root) {
    PhysicsWorld* w = ActiveWorld();
    // Without a world the mask is 0, meaning no layers at all.
    return w ? w->ColliderLayersUnder(root) : 0u;
}

// The vector forms use OverlapAll, so the caller need not choose a buffer size; without a world
// they return an empty vector.
std::vector<Collider*> Physics::OverlapSphere(Vec3 position, float radius, uint32_t layerMask, Q triggers) {
    std::vector<Collider*> out;
    if (PhysicsWorld* w = ActiveWorld()) w->OverlapAll(Sphere(position, radius), layerMask, HitsTriggers(triggers), out);
    return out;
}

std::vector<Collider*> Physics::OverlapCapsule(Vec3 point0, Vec3 point1, float radius, uint32_t layerMask,
                                               Q triggers) {
    std::vector<Collider*> out;
    if (PhysicsWorld* w = ActiveWorld())
        w->OverlapAll(Capsule(point0, point1, radius), layerMask, HitsTriggers(triggers), out);
    return out;
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, uint32_t layerMask,
                                           Q triggers) {
    std::vector<Collider*> out;
    if (PhysicsWorld* w = ActiveWorld())
        w->OverlapAll(Box(center, halfExtents, orientation), layerMask, HitsTriggers(triggers), out);
    return out;
}

bool Physics::CheckSphere(Vec3 position, float radius, uint32_t layerMask, Q triggers) {
    PhysicsWorld* w = ActiveWorld();
    // The empty span asks for no colliders back; just whether the returned number is above 0
    // matters.
    return w && w->Overlap(Sphere(position, radius), layerMask, HitsTriggers(triggers), {}) > 0;
}

bool Physics::CheckCapsule(Vec3 start, Vec3 end, float radius, uint32_t layerMask, Q triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w && w->Overlap(Capsule(start, end, radius), layerMask, HitsTriggers(triggers), {}) > 0;
}

bool Physics::CheckBox(Vec3 center, Vec3 halfExtents, Quat orientation, uint32_t layerMask, Q triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w && w->Overlap(Box(center, halfExtents, orientation), layerMask, HitsTriggers(triggers), {}) > 0;
}

bool Physics::ComputePenetration(const Collider* a, Vec3 positionA, Quat rotationA, const Collider* b, Vec3 positionB,
                                 Quat rotationB, Vec3& direction, float& distance) {
    // Outputs are zeroed first, so the early return leaves no move behind.
    direction = Vec3(0.0f);
    distance = 0.0f;
    PhysicsWorld* w = WorldOf(a);
    // WorldOf has already ruled out a null a, so reading its scene is fine here. Colliders of
    // different scenes count as not overlapping.
    if (!w || !b || b->scene() != a->scene()) return false;
    return w->ComputePenetration(a, positionA, rotationA, b, positionB, rotationB, direction, distance);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    PhysicsWorld* w = WorldOf(a);
    // A null collider, or a pair from two scenes, is skipped silently.
    if (w && b && b->scene() == a->scene()) w->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    PhysicsWorld* w = WorldOf(a);
    return w && w->GetIgnoreCollision(a, b);
}

// Keeps the matrix symmetric by changing both rows. Ignoring layers 3 and 5 clears bit 5 in row 3
// and bit 3 in row 5; for equal layers both writes hit the same bit.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Beyond bad array access, this keeps the shifts below within 0..31, as shifting a 32-bit
    // value by 32 or more is undefined.
    if (layer1 < 0 || layer1 >= LayerCount || layer2 < 0 || layer2 >= LayerCount) return;
    uint32_t b1 = 1u << layer1, b2 = 1u << layer2;
    uint32_t before1 = layerMatrix[layer1], before2 = layerMatrix[layer2];
    if (ignore) {
        layerMatrix[layer1] &= ~b2;
        layerMatrix[layer2] &= ~b1;
    } else {
        layerMatrix[layer1] |= b2;
        layerMatrix[layer2] |= b1;
    }
    // Setting a pair to the state it already has leaves the version alone, so code comparing
    // versions sees no change.
    if (before1 != layerMatrix[layer1] || before2 != layerMatrix[layer2]) ++matrixVersion;
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Out-of-range layers count as not ignored, whereas CollisionMaskOf answers 0 for them.
    if (layer1 < 0 || layer1 >= LayerCount || layer2 < 0 || layer2 >= LayerCount) return false;
    return (layerMatrix[layer1] & (1u << layer2)) == 0;
}

uint32_t Physics::CollisionMaskOf(int layer) {
    if (layer < 0 || layer >= LayerCount) return 0;
    return layerMatrix[layer];
}

// Makes every pair collide again. The version goes up even if the matrix was already full.
void Physics::ResetLayerCollisionMatrix() {
    for (auto& row : layerMatrix) row = AllLayers;
    ++matrixVersion;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = ActiveWorld()) w->SyncTransforms();
}

// Gravity is stored by Engine, not here; both functions just pass it through, so it does not
// depend on an active scene in this class.
Vec3 Physics::gravity() { return Engine::Gravity(); }
void Physics::SetGravity(Vec3 value) { Engine::SetGravity(value); }

} // namespace engine
