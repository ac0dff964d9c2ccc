/*
 * Builds floors and walls from box colliders, bakes a navigation mesh over them and checks how
 * agents follow, replace and finish paths, and how the nearest point on the mesh is sampled.
 * Geometry has to be in place before Bake, and an agent is created after it so that Warp has a
 * mesh to land on. Movement happens only inside Frames, so each test sets a path, steps time and
 * then reads the position.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/Collider.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace engine;

namespace {

class NavMeshAgentTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        engine.RegisterScene(0, "NavMeshAgentTest", [](Scene&) {});
        engine.LoadSceneNow(0);
    }
    Scene& scene() { return *engine.scene(); }
    NavMeshWorld& nav() { return scene().System<NavMeshWorld>(); }
    void Frames(int n) {
        // A frame is 0.02 s, so 300 of them are 6 s of walking.
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    void Box(const char* name, Vec3 position, Vec3 size) {
        GameObject* g = scene().CreateObject(name);
        g->transform()->SetPosition(position);
        g->AddComponent<BoxCollider>(size);
    }
    NavMeshAgent* Agent(Vec3 at) {
        GameObject* g = scene().CreateObject("Agent");
        g->transform()->SetPosition(at);
        NavMeshAgent* a = g->AddComponent<NavMeshAgent>();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns one.
        EXPECT_TRUE(a->Warp(at));
        return a;
    }
    // A long strip whose walls leave a gap at alternate sides, so the route zig-zags over many
    // polygons and walking straight at the goal gets stuck.
    void Strip() {
        // Centred at −0.5 and 1 thick, the floor has its top at y = 0, the height where agents are
        // placed.
        Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 6));
        // Spans z from −3 to 1.5, which leaves a gap from 1.5 to 3. Wall2 is mirrored, with its
        // gap from −3 to −1.5.
        Box("Wall1", Vec3(-10, 1, -0.75f), Vec3(1, 2, 4.5f));
        Box("Wall2", Vec3(0, 1, 0.75f), Vec3(1, 2, 4.5f));
        Box("Wall3", Vec3(10, 1, -0.75f), Vec3(1, 2, 4.5f));
        ASSERT_TRUE(nav().Bake());
    }
    static bool Arrived(const NavMeshAgent& a) {
        // An agent that has dropped its path counts as arrived, so tests check the position as
        // well. The extra 0.05 allows for stopping slightly short.
        return !a.hasPath() || a.remainingDistance() <= a.stoppingDistance + 0.05f;
    }
    Engine engine;
};

TEST_F(NavMeshAgentTest, UnreachableDestinationEndsAtTheCorridorEnd) {
    Box("Near", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    // Near ends at x = 5 and Far begins at x = 25, with nothing to walk on between them.
    Box("Far", Vec3(30, -0.5f, 0), Vec3(10, 1, 10));
    ASSERT_TRUE(nav().Bake());
    NavMeshAgent* a = Agent(Vec3(0, 0, 0));
    // Accepted although the goal cannot be reached; the path status tells that the route is only
    // partial.
    ASSERT_TRUE(a->SetDestination(Vec3(30, 0, 0)));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    Frames(300);
    EXPECT_TRUE(Arrived(*a)) << "remaining " << a->remainingDistance();
    EXPECT_GT(a->transform()->position().x, 4.0f); // walked to the edge nearest the goal
    // The distance is measured to the end of the partial route, not to the goal some 25 units
    // further on.
    EXPECT_LT(a->remainingDistance(), 0.1f);
}

TEST_F(NavMeshAgentTest, SetPathPlannedBeforeMovingIsFollowedFromWhereTheAgentStands) {
    Strip();
    NavMeshAgent* a = Agent(Vec3(-18, 0, 0));
    NavMeshPath path;
    // Planned from x = −18 and kept aside while the agent moves on, so its start is out of date
    // when it is used.
    ASSERT_TRUE(a->CalculatePath(Vec3(18, 0, 0), path));
    ASSERT_TRUE(a->SetDestination(Vec3(18, 0, 0)));
    Frames(150);
    // Makes sure the agent is past the middle of Wall1, so the stored path now begins behind it.
    ASSERT_GT(a->transform()->position().x, -10.0f);
    ASSERT_TRUE(a->SetPath(path));
    ASSERT_FALSE(a->pathCorners().empty());
    EXPECT_NEAR(a->pathCorners().back().x, 18.0f, 0.05f); // the corners run on to the route's end
    Frames(800);
    EXPECT_NEAR(a->transform()->position().x, 18.0f, 0.3f);
    EXPECT_TRUE(Arrived(*a));
}

TEST_F(NavMeshAgentTest, SetPathOffTheRoutePlansAgainToItsEnd) {
    Strip();
    NavMeshAgent* a = Agent(Vec3(-18, 0, 0));
    NavMeshPath path;
    ASSERT_TRUE(a->CalculatePath(Vec3(-14, 0, 0), path));
    // The stored path covers only x from −18 to −14, so at 16 the agent stands nowhere near it and
    // has to find its own way back through all the gaps.
    ASSERT_TRUE(a->Warp(Vec3(16, 0, 0)));
    ASSERT_TRUE(a->SetPath(path));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    Frames(800);
    EXPECT_NEAR(a->transform()->position().x, -14.0f, 0.3f);
    EXPECT_TRUE(Arrived(*a));
}

TEST_F(NavMeshAgentTest, SamplePositionWithHugeOrNonFiniteDistance) {
    Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    ASSERT_TRUE(nav().Bake());
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An infinite or NaN distance searches without limit, while a negative one, −inf included,
    // finds nothing. A NaN source also finds nothing. The floor ends at x = 10, so a source at 50
    // is 40 away and beyond a limit of 5.
    struct Case {
        Vec3 source;
        float maxDistance;
        bool found;
    } cases[] = {
        {Vec3(0, 0, 0), inf, true},       {Vec3(0, 0, 0), nan, true},       {Vec3(0, 0, 0), 1e5f, true},
        {Vec3(0, 0, 0), 1e30f, true},     {Vec3(5000, 3, -7000), inf, true}, {Vec3(50, 0, 0), 5.0f, false},
        {Vec3(0, 0, 0), -1.0f, false},    {Vec3(0, 0, 0), -inf, false},      {Vec3(nan, 0, 0), inf, false},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        bool found = NavMesh::SamplePosition(c.source, hit, c.maxDistance, NavMesh::AllAreas);
        EXPECT_EQ(found, c.found) << c.source.x << "," << c.source.z << " within " << c.maxDistance;
        // The flag in the result has to agree with the return value on failure too.
        EXPECT_EQ(hit.hit, found);
        if (!found) continue;
        // The floor reaches 10 units each way from the origin, so even a source thousands of units
        // off must give a point on it.
        EXPECT_LE(std::abs(hit.position.x), 10.0f);
        EXPECT_LE(std::abs(hit.position.z), 10.0f);
        EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
    }
    // The nearest point is the one nearest the source, not the centre of the search.
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(Vec3(4, 0.5f, -3), hit, inf, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 4.0f, 0.05f);
    EXPECT_NEAR(hit.position.z, -3.0f, 0.05f);
    ASSERT_TRUE(NavMesh::SamplePosition(Vec3(5000, 0, 0), hit, inf, NavMesh::AllAreas));
    // From far out along x the nearest point lies near the edge at x = 10.
    EXPECT_GT(hit.position.x, 9.0f);
}

} // namespace
