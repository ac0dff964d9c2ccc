#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/Collider.h"
#include "game/flow/CrewSpawn.h"
#include <gtest/gtest.h>

using engine::Vec3;
using game::CrewSpawn;

namespace {

// A 6 m × 6 m floor centred on the origin (top at y = 0) with a baked navigation mesh.
class CrewSpawnNav : public testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine.RegisterScene(0, "SpawnFloor", [this](engine::Scene& s) {
            engine::GameObject* floor = s.CreateObject("Floor");
            floor->transform()->SetPosition(Vec3(0.0f, -0.1f, 0.0f));
            floor->transform()->SetLocalScale(Vec3(6.0f, 0.2f, 6.0f));
            floor->AddComponent<engine::BoxCollider>();
            baked = s.System<engine::NavMeshWorld>().Bake();
        });
        engine.LoadSceneNow(0);
        ASSERT_TRUE(baked);
    }
    engine::Engine engine;
    bool baked = false;
};

TEST_F(CrewSpawnNav, ProjectsOntoTheMeshWithinThreeMetres) {
    struct Case {
        Vec3 point;
        bool found;
    } cases[] = {
        {Vec3(1.0f, 1.5f, -1.0f), true},  // above the floor: dropped onto it
        {Vec3(4.5f, 0.0f, 0.0f), true},   // just off the edge: pulled onto it
        {Vec3(9.0f, 0.0f, 0.0f), false},  // more than 3 m away
        {Vec3(0.0f, 5.0f, 0.0f), false},  // far above
    };
    for (const Case& c : cases) {
        Vec3 projected(-99.0f);
        EXPECT_EQ(CrewSpawn::ProjectToNavMesh(c.point, projected), c.found) << c.point.x << " " << c.point.y;
        if (!c.found) continue;
        EXPECT_NEAR(projected.y, 0.0f, 0.1f);
        EXPECT_LE(std::abs(projected.x), 3.0f);
        EXPECT_LE(glm::distance(projected, c.point), CrewSpawn::NavMeshSearchDistance);
    }
}

TEST_F(CrewSpawnNav, ChoosesAProjectedCandidateOrFallsBackToTheBasePoint) {
    const Vec3 base(0.0f, 0.05f, 0.0f);
    // Candidates on a 2 m ring land on the floor and are taken as projected.
    Vec3 chosen = CrewSpawn::Choose(base, 0, 2.0f, CrewSpawn::ProjectToNavMesh, [](Vec3) { return true; });
    EXPECT_NEAR(chosen.y, 0.0f, 0.1f);
    EXPECT_NEAR(glm::length(Vec3(chosen.x, 0.0f, chosen.z)), 2.0f, 0.2f);
    // A 12 m ring lies wholly off the mesh: every candidate fails to project.
    EXPECT_EQ(CrewSpawn::Choose(base, 1, 12.0f, CrewSpawn::ProjectToNavMesh, [](Vec3) { return true; }), base);
    // Every projected candidate is occupied.
    int asked = 0;
    EXPECT_EQ(CrewSpawn::Choose(base, 2, 2.0f, CrewSpawn::ProjectToNavMesh, [&](Vec3) { ++asked; return false; }), base);
    EXPECT_EQ(asked, CrewSpawn::Candidates);
}

TEST(CrewSpawn, WithoutANavMeshNothingProjects) {
    engine::Engine bare;
    bare.RegisterScene(0, "Empty", [](engine::Scene&) {});
    bare.LoadSceneNow(0);
    Vec3 projected(0.0f);
    EXPECT_FALSE(CrewSpawn::ProjectToNavMesh(Vec3(0.0f), projected));
    EXPECT_EQ(CrewSpawn::Choose(Vec3(1, 2, 3), 0, 2.0f, CrewSpawn::ProjectToNavMesh, nullptr), Vec3(1, 2, 3));
}

} // namespace
