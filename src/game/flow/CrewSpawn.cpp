/*
 * Tries up to 16 points on a circle around a base point and returns the first that can be
 * projected and is accepted.
 */
#include "game/flow/CrewSpawn.h"
#include "engine/nav/NavMesh.h"
#include <algorithm>
#include <cmath>

namespace game {

engine::Vec3 CrewSpawn::Candidate(engine::Vec3 base, int index, int candidate, float spawnRadius) {
    const float r = std::max(MinRadius, spawnRadius);
    // Mate 1, candidate 2 gives 137.5 + 86 = 223.5 degrees, so successive mates begin their search
    // in different directions.
    const float a = (static_cast<float>(index) * GoldenStepDegrees + static_cast<float>(candidate) * CandidateStepDegrees) *
                    engine::Mathf::Deg2Rad;
    return base + engine::Vec3(r * std::cos(a), 0.0f, r * std::sin(a));
}

engine::Vec3 CrewSpawn::Choose(engine::Vec3 base, int index, float spawnRadius, const Projection& project,
                               const Acceptance& accept) {
    for (int j = 0; j < Candidates; ++j) {
        engine::Vec3 projected(0.0f);
        if (!project || !project(Candidate(base, index, j, spawnRadius), projected)) continue;
        if (!accept || accept(projected)) return projected;
    }
    // When no candidate is taken, the base itself comes back, neither projected nor tested.
    return base;
}

bool CrewSpawn::ProjectToNavMesh(engine::Vec3 point, engine::Vec3& projected) {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(point, hit, NavMeshSearchDistance, engine::NavMesh::AllAreas)) return false;
    projected = hit.position;
    return true;
}

} // namespace game
