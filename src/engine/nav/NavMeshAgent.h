#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include <memory>
#include <vector>

class dtLocalBoundary;

namespace engine {

class NavMeshWorld;

// Walks its object over the navigation mesh towards a destination. Each frame, after the other
// components' per-frame work, it steers along its path (accelerating, braking into the stopping
// distance, keeping to the mesh) and, when updatePosition is on, moves its transform there; with
// it off, the owner reads nextPosition, moves itself and hands the reached point back.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f; // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    int avoidancePriority = 50;
    // Steers round the other agents and the obstacles of its world (crowd avoidance) and is
    // pushed apart from those it overlaps.
    bool obstacleAvoidance = true;
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;
    int areaMask = NavMesh::AllAreas;

    NavMeshAgent();
    ~NavMeshAgent() override;

    // Plans a route to the mesh point nearest target; false when off the mesh or no point is near.
    bool SetDestination(Vec3 target);
    Vec3 destination() const { return destinationPoint; }
    bool CalculatePath(Vec3 target, NavMeshPath& path) const;
    // Follows a route planned before (from where the agent stands); false for an invalid one.
    bool SetPath(const NavMeshPath& path);
    void ResetPath();
    // Puts the agent on the mesh point nearest position at once; false when none is near.
    bool Warp(Vec3 position);
    // Moves the agent by offset along the mesh surface.
    void Move(Vec3 offset);

    bool isStopped() const { return stopped; }
    void SetIsStopped(bool value);
    bool isOnNavMesh() const;
    // Routes are planned at once, so no path is ever waiting.
    bool pathPending() const { return false; }
    bool hasPath() const { return following; }
    NavMeshPathStatus pathStatus() const { return status; }
    float remainingDistance() const { return remaining; }
    Vec3 nextPosition() const { return position; }
    void SetNextPosition(Vec3 value);
    Vec3 velocity() const { return currentVelocity; }
    void SetVelocity(Vec3 value) { currentVelocity = value; }
    Vec3 desiredVelocity() const { return desired; }
    Vec3 steeringTarget() const { return steering; }
    // The corners of the path still ahead, starting at the agent.
    const std::vector<Vec3>& pathCorners() const { return corners; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    // After the game's own per-frame work, as movement planning follows the scripts that steer it.
    int ExecutionOrder() const override { return 900; }

    // Steps the agent by dt (the per-frame work calls it with the frame time).
    void Step(float dt);
    // Re-places the agent after its world's mesh was rebuilt.
    void Replace();

private:
    friend class NavMeshWorld;
    struct State;
    // The mesh's walls near the agent (for crowd avoidance).
    const dtLocalBoundary& Walls() const;
    NavMeshWorld* World() const;
    void RefreshCorners();
    bool Plan(Vec3 target, NavMeshPath& path) const;

    std::unique_ptr<State> st;
    NavMeshWorld* registeredWorld = nullptr;
    Vec3 destinationPoint{0.0f};
    Vec3 position{0.0f};
    Vec3 currentVelocity{0.0f};
    Vec3 desired{0.0f};
    Vec3 steering{0.0f};
    std::vector<Vec3> corners;
    NavMeshPath scratchPath; // reused by SetDestination
    NavMeshPath replanPath;  // reused by SetPath when the agent has left the given route
    float remaining = 0.0f;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    bool following = false;
    bool stopped = false;
};

} // namespace engine
