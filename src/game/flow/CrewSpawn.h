#pragma once
#include "engine/Math.h"
#include <functional>

namespace game {

// Where a crew mate is placed at the start of a flight: a ring of candidates around the base
// point, projected onto the navigation mesh, the first free one winning.
class CrewSpawn {
public:
    static constexpr int Candidates = 16;
    static constexpr float MinRadius = 1.2f;
    // Nearest distance to another crew mate or (horizontally) to the player.
    static constexpr float Clearance = 1.2f;
    static constexpr float GoldenStepDegrees = 137.5f;
    static constexpr float CandidateStepDegrees = 43.0f;
    static constexpr float NavMeshSearchDistance = 3.0f;

    using Projection = std::function<bool(engine::Vec3 candidate, engine::Vec3& projected)>;
    using Acceptance = std::function<bool(engine::Vec3 projected)>;

    // Candidate j (0 … 15) of crew mate i on the ring of radius max(1.2, spawnRadius).
    static engine::Vec3 Candidate(engine::Vec3 base, int index, int candidate, float spawnRadius);
    // The first projected candidate that accept takes; the base point when none is taken.
    static engine::Vec3 Choose(engine::Vec3 base, int index, float spawnRadius, const Projection& project,
                               const Acceptance& accept);
    // Projects a point onto the scene's navigation mesh (within 3 m, all areas).
    static bool ProjectToNavMesh(engine::Vec3 point, engine::Vec3& projected);
};

} // namespace game
