/*
 * Moves agents over a Detour navigation mesh. OnEnable joins the scene's navigation world and
 * places the agent through Warp; SetDestination snaps the target to the mesh, plans a route and
 * hands it to SetPath, which loads it into a path corridor. Each Update runs Step, which picks a
 * desired velocity from the next corner, bends it round others and slides the agent along the
 * mesh. The corridor's first polygon is the agent's place on the mesh, so position and corridor
 * have to change together.
 */
#include "engine/nav/NavMeshAgent.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/nav/NavMeshWorld.h"
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourLocalBoundary.h>
#include <DetourPathCorridor.h>
#include <algorithm>
#include <chrono>

namespace engine {

namespace {
constexpr int MaxCorners = 32;
constexpr int CorridorSize = 512;
} // namespace

struct NavMeshAgent::State {
    dtPathCorridor corridor;
    // The mesh's walls near the agent, which crowd avoidance keeps clear of.
    dtLocalBoundary boundary;
    dtQueryFilter filter;
    // Set only once Warp has found a polygon; until then the corridor's content means nothing.
    bool placed = false;
    float cornerVerts[MaxCorners * 3];
    unsigned char cornerFlags[MaxCorners];
    dtPolyRef cornerPolys[MaxCorners];
    // A Detour corridor needs its polygon buffer allocated before any other use.
    State() { corridor.init(CorridorSize); }
};

NavMeshAgent::NavMeshAgent() : st(std::make_unique<State>()) { corners.reserve(MaxCorners); }

NavMeshAgent::~NavMeshAgent() {
    // Covers an agent destroyed while still enabled, which would leave a dangling pointer in the
    // world's list. After OnDisable the pointer is null and nothing happens.
    if (registeredWorld) {
        auto& v = registeredWorld->agents;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

NavMeshWorld* NavMeshAgent::World() const { return registeredWorld; }

const dtLocalBoundary& NavMeshAgent::Walls() const { return st->boundary; }

void NavMeshAgent::OnEnable() {
    registeredWorld = &scene()->System<NavMeshWorld>();
    registeredWorld->agents.push_back(this);
    Replace();
}

void NavMeshAgent::OnDisable() {
    if (registeredWorld) {
        auto& v = registeredWorld->agents;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    registeredWorld = nullptr;
    st->placed = false;
    following = false;
    currentVelocity = desired = Vec3(0.0f);
}

void NavMeshAgent::OnDestroy() { OnDisable(); }

void NavMeshAgent::Replace() {
    st->placed = false;
    // The old corridor may name polygons of a mesh that is gone, so the route is dropped and not
    // resumed.
    following = false;
    Warp(transform()->position());
}

bool NavMeshAgent::isOnNavMesh() const {
    NavMeshWorld* w = World();
    // Being placed once is not enough: the polygon may have vanished from the mesh since, so its
    // reference is checked on each call.
    return st->placed && w && w->Query() && w->Mesh()->isValidPolyRef(st->corridor.getFirstPoly());
}

bool NavMeshAgent::Warp(Vec3 p) {
    NavMeshWorld* w = World();
    dtNavMeshQuery* q = w ? w->Query() : nullptr;
    if (!q) {
        st->placed = false;
        return false;
    }
    NavMeshWorld::FilterFor(areaMask, st->filter);
    // Half extents of the search box, with a floor so that small agents still find ground: radius
    // 0.5 and height 2 search ±1, ±2 and ±1.
    float ext[3] = {std::max(radius, 1.0f), std::max(height, 2.0f), std::max(radius, 1.0f)};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour can succeed with a zero reference when the box holds no polygon, so both are tested.
    if (dtStatusFailed(q->findNearestPoly(&p.x, ext, &st->filter, &ref, nearest)) || !ref) {
        st->placed = false;
        return false;
    }
    st->corridor.reset(ref, nearest);
    st->boundary.reset();
    st->placed = true;
    position = Vec3(nearest[0], nearest[1], nearest[2]);
    currentVelocity = desired = Vec3(0.0f);
    following = false;
    remaining = 0.0f;
    corners.clear();
    if (updatePosition) transform()->SetPosition(position);
    return true;
}

bool NavMeshAgent::Plan(Vec3 target, NavMeshPath& path) const {
    path.ClearCorners();
    NavMeshWorld* w = World();
    if (!isOnNavMesh()) return false;
    return w->CalculatePath(position, target, areaMask, path);
}

bool NavMeshAgent::CalculatePath(Vec3 target, NavMeshPath& path) const { return Plan(target, path); }

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!isOnNavMesh()) return false;
    NavMeshHit hit;
    if (!World()->SamplePosition(target, hit, std::max(height, 2.0f), areaMask)) return false;
    if (!Plan(hit.position, scratchPath)) return false;
    if (!SetPath(scratchPath)) return false;
    // SetPath stored the end of the route, which on a partial route falls short of the target, so
    // the sampled target is put back.
    destinationPoint = hit.position;
    return true;
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    if (!isOnNavMesh() || path.status() == NavMeshPathStatus::PathInvalid || path.polys.empty() ||
        path.corners().empty())
        return false;
    static_assert(sizeof(dtPolyRef) <= sizeof(uint64_t));
    // The route may have been planned before the agent moved on: follow it from the polygon the
    // agent stands on, or plan again to its end when the agent has left it.
    const dtPolyRef here = st->corridor.getFirstPoly();
    const NavMeshPath* route = &path;
    // Polygons already behind the agent are skipped: on a route A, B, C, D with the agent on C,
    // the corridor receives C, D.
    auto at = std::find(path.polys.begin(), path.polys.end(), static_cast<uint64_t>(here));
    if (at == path.polys.end()) {
        if (!Plan(path.corners().back(), replanPath) || replanPath.polys.empty() || replanPath.corners().empty())
            return false;
        route = &replanPath;
        at = route->polys.begin();
    }
    dtPolyRef refs[CorridorSize];
    const auto first = static_cast<size_t>(at - route->polys.begin());
    // refs holds CorridorSize entries, so a longer route is cut to its first part.
    int n = std::min(static_cast<int>(route->polys.size() - first), CorridorSize);
    for (int i = 0; i < n; ++i) refs[i] = static_cast<dtPolyRef>(route->polys[first + static_cast<size_t>(i)]);
    Vec3 end = route->corners().back();
    st->corridor.setCorridor(&end.x, refs, n);
    destinationPoint = end;
    status = route->status();
    following = true;
    // A new route also lifts an earlier SetIsStopped(true).
    stopped = false;
    RefreshCorners();
    return true;
}

void NavMeshAgent::ResetPath() {
    following = false;
    corners.clear();
    remaining = 0.0f;
    desired = Vec3(0.0f);
    // Shrinks the corridor to the current polygon with the agent's own position as target, so the
    // agent stays placed.
    if (st->placed) st->corridor.reset(st->corridor.getFirstPoly(), &position.x);
}

void NavMeshAgent::SetIsStopped(bool value) {
    stopped = value;
    // The path and current velocity are kept; later steps slow the agent down within its
    // acceleration.
    if (value) desired = Vec3(0.0f);
}

void NavMeshAgent::SetNextPosition(Vec3 value) {
    NavMeshWorld* w = World();
    if (!isOnNavMesh()) {
        position = value;
        return;
    }
    // The move is held to the mesh and may end short of value, so the reached point is read back
    // from the corridor.
    st->corridor.movePosition(&value.x, w->Query(), &st->filter);
    const float* p = st->corridor.getPos();
    position = Vec3(p[0], p[1], p[2]);
    if (following) RefreshCorners();
}

void NavMeshAgent::Move(Vec3 offset) {
    SetNextPosition(position + offset);
    if (updatePosition) transform()->SetPosition(position);
}

void NavMeshAgent::RefreshCorners() {
    corners.clear();
    NavMeshWorld* w = World();
    if (!following || !isOnNavMesh()) {
        remaining = 0.0f;
        return;
    }
    int n = st->corridor.findCorners(st->cornerVerts, st->cornerFlags, st->cornerPolys, MaxCorners, w->Query(),
                                     &st->filter);
    Vec3 prev = position;
    remaining = 0.0f;
    // The agent itself is entry 0, so the next corner is corners[1], and a size of 2 means a
    // single corner is left, which Step tests for.
    corners.push_back(position);
    for (int i = 0; i < n; ++i) {
        Vec3 c(st->cornerVerts[i * 3], st->cornerVerts[i * 3 + 1], st->cornerVerts[i * 3 + 2]);
        // Sums the legs from the agent onward: corners 3 and then 4 units apart give 7, not the
        // straight-line distance.
        remaining += glm::distance(prev, c);
        corners.push_back(c);
        prev = c;
    }
    // No corner left: the agent is at the corridor's end, which for a partial route is short of
    // the requested point, so measure and steer to that end.
    if (n == 0) {
        const float* t = st->corridor.getTarget();
        steering = Vec3(t[0], t[1], t[2]);
        remaining = glm::distance(position, steering);
    } else {
        steering = corners[1];
    }
}

void NavMeshAgent::Update() {
    const auto start = std::chrono::steady_clock::now();
    Step(Time::DeltaTime());
    if (NavMeshWorld* w = World())
        w->AddCrowdSeconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void NavMeshAgent::Step(float dt) {
    if (dt <= 0.0f || !isOnNavMesh()) return;
    NavMeshWorld* w = World();
    NavMeshWorld::FilterFor(areaMask, st->filter);
    if (updatePosition) {
        Vec3 tp = transform()->position();
        // Something else has moved the transform since the last step, so the corridor follows it.
        // The limit is on the squared distance, so shifts up to 0.001 units are ignored.
        if (VecMath::SqrMagnitude(tp - position) > 1e-6f) SetNextPosition(tp);
    }
    desired = Vec3(0.0f);
    if (following) {
        RefreshCorners();
        // The floor of 0.01 lets the agent arrive even with a stopping distance of 0.
        if (remaining <= std::max(stoppingDistance, 0.01f)) {
            following = false;
            corners.clear();
        } else if (!stopped) {
            Vec3 to = steering - position;
            to.y = 0.0f;
            float sp = speed;
            // The highest speed that can still brake to rest in the distance left, from v² = 2ad.
            // With acceleration 8 and 0.25 units left it is √4 = 2; at 1 unit it is 4, so a speed
            // of 3.5 stays uncut.
            if (autoBraking) sp = std::min(sp, std::sqrt(2.0f * std::max(acceleration, 0.01f) *
                                                         std::max(remaining - stoppingDistance, 0.0f)));
            desired = VecMath::Normalized(to) * sp;
        }
    }
    if (obstacleAvoidance && VecMath::SqrMagnitude(desired) > 1e-6f) {
        const float range = radius * NavMeshWorld::QueryRangeRadii;
        const float* c = st->boundary.getCenter();
        const float dx = c[0] - position.x, dz = c[2] - position.z;
        // The walls are gathered again only when there are none, when the agent is more than half
        // a radius from where they were taken, or when their polygons are no longer valid.
        if (st->boundary.getSegmentCount() == 0 || dx * dx + dz * dz > 0.25f * radius * radius ||
            !st->boundary.isValid(w->Query(), &st->filter))
            st->boundary.update(st->corridor.getFirstPoly(), &position.x, range, w->Query(), &st->filter);
        desired = w->AvoidingVelocity(*this, desired);
    }
    // Limits the change of velocity, not the speed: acceleration 8 over 0.02 s allows 0.16 units
    // per second.
    currentVelocity = VecMath::MoveTowards(currentVelocity, desired, std::max(acceleration, 0.0f) * dt);
    Vec3 push = obstacleAvoidance ? w->Separation(*this) : Vec3(0.0f);
    const float pushLimit = 0.5f * radius;
    // The push is a displacement, not a velocity, and is capped at half a radius per step, so a
    // deep overlap is undone over several steps instead of in one jump.
    if (VecMath::SqrMagnitude(push) > pushLimit * pushLimit) push = VecMath::Normalized(push) * pushLimit;
    if (VecMath::SqrMagnitude(currentVelocity) > 1e-10f || VecMath::SqrMagnitude(push) > 1e-10f) {
        Vec3 step = currentVelocity * dt;
        // Never overshoot the end of the path.
        if (following && corners.size() == 2) {
            float left = glm::distance(position, steering);
            float len = glm::length(step);
            // With 0.1 units left, a step of 0.4 is scaled by a quarter.
            if (len > left && len > 0.0f) step *= left / len;
        }
        // Added after that limit, so separation may still shift an agent that is about to arrive.
        step += push;
        Vec3 target = position + step;
        st->corridor.movePosition(&target.x, w->Query(), &st->filter);
        const float* p = st->corridor.getPos();
        Vec3 np(p[0], p[1], p[2]);
        float h = np.y;
        // On failure the height from the corridor stays in place.
        if (dtStatusSucceed(w->Query()->getPolyHeight(st->corridor.getFirstPoly(), p, &h))) np.y = h;
        position = np;
        if (following) RefreshCorners();
    }
    if (updatePosition) transform()->SetPosition(position);
    if (updateRotation) {
        Vec3 flat(currentVelocity.x, 0.0f, currentVelocity.z);
        // At a flat speed of 0.1 or less the agent keeps its facing, as so small a velocity gives
        // no steady direction.
        if (VecMath::SqrMagnitude(flat) > 0.01f) {
            Quat goal = VecMath::LookRotation(flat);
            transform()->SetRotation(VecMath::RotateTowards(transform()->rotation(), goal, angularSpeed * dt));
        }
    }
}

} // namespace engine
