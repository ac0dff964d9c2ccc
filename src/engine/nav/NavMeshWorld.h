#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/physics/Bounds.h"
#include <cstdint>
#include <memory>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

// The navigation mesh of one scene, reached by scene.System<NavMeshWorld>(). Bake() builds it
// from the scene's active static colliders: colliders on walkable layers give the floor (by
// slope), every other collider is an obstacle volume whose footprint is cut out, and
// NavMeshModifierVolume boxes change the area of the floor inside them.
class NavMeshWorld : public SceneSystem {
public:
    struct BuildSettings {
        float agentRadius = 0.35f;
        float agentHeight = 1.8f;
        float agentMaxClimb = 0.35f;
        float agentMaxSlope = 45.0f; // degrees
        float cellSize = 0.1f;
        float cellHeight = 0.05f;
        float minRegionArea = 1.0f; // square metres; smaller islands are dropped
        uint32_t includeLayers = 0xFFFFFFFFu;
        uint32_t walkableLayers = 0xFFFFFFFFu;
    };

    explicit NavMeshWorld(Scene& scene);
    ~NavMeshWorld() override;
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    const BuildSettings& Settings() const { return settings; }
    void SetSettings(const BuildSettings& value) { settings = value; }
    // Builds (or rebuilds) the mesh; false, with a logged reason, when nothing walkable was found.
    bool Bake();
    void Clear();
    bool IsBaked() const;
    int PolygonCount() const { return polygonCount; }
    Bounds MeshBounds() const { return meshBounds; }
    // The mesh as world-space triangles (for drawing and checks).
    void Triangulate(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) const;
    bool CalculatePath(Vec3 source, Vec3 target, int areaMask, NavMeshPath& path) const;
    bool Raycast(Vec3 source, Vec3 target, NavMeshHit& hit, int areaMask) const;

    // Detour objects for the agents; null before a bake.
    dtNavMeshQuery* Query() const;
    const dtNavMesh* Mesh() const;
    static void FilterFor(int areaMask, dtQueryFilter& filter);

    // Crowd avoidance (Detour's obstacle-avoidance sampler): the velocity closest to desired that
    // keeps the agent clear of the other agents and the obstacles within its query range over
    // the next seconds. Allocates nothing.
    Vec3 AvoidingVelocity(const NavMeshAgent& self, Vec3 desired) const;
    // The push that separates an agent from the agents and obstacles it overlaps (half the
    // overlap each, as both sides move apart).
    Vec3 Separation(const NavMeshAgent& self) const;
    // How far around an agent neighbours are considered, in its radii.
    static constexpr float QueryRangeRadii = 12.0f;
    void Register(NavMeshObstacle* obstacle);
    void Unregister(NavMeshObstacle* obstacle);
    size_t AgentCount() const { return agents.size(); }
    // Seconds spent stepping the agents (path following and crowd avoidance) since the world was made.
    double CrowdSeconds() const { return crowdSeconds; }
    void AddCrowdSeconds(double seconds) { crowdSeconds += seconds; }

private:
    friend class NavMeshAgent;
    struct Data;
    Scene& owner;
    BuildSettings settings;
    std::unique_ptr<Data> data;
    int polygonCount = 0;
    Bounds meshBounds;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> obstacles;
    struct Avoidance;
    std::unique_ptr<Avoidance> avoidance;
    double crowdSeconds = 0.0;
};

} // namespace engine
