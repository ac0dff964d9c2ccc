#pragma once
#include "engine/Math.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

// Queries on the navigation mesh of the active scene (Engine::ActiveScene()). Area masks have
// bit i for area i; AllAreas takes every area.
class NavMesh {
public:
    static constexpr int AllAreas = -1;
    static constexpr int Walkable = 0;
    static constexpr int NotWalkable = 1;

    // Nearest mesh point within maxDistance of sourcePosition.
    static bool SamplePosition(Vec3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
    // Plans a route; false when either end is off the mesh. A route that cannot reach the target
    // ends at the nearest reachable point with status PathPartial.
    static bool CalculatePath(Vec3 sourcePosition, Vec3 targetPosition, int areaMask, NavMeshPath& path);
    // Walks a straight line over the mesh; true (with the blocking point) when an edge stops it.
    static bool Raycast(Vec3 sourcePosition, Vec3 targetPosition, NavMeshHit& hit, int areaMask);
};

} // namespace engine
