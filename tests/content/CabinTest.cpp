/*
 * Builds the cabin in a bare scene, bakes its nav mesh and checks that the layout can be walked.
 * The first tests look at named objects, layers and ray hits; the later ones sample points,
 * calculate a path and let agents walk it frame by frame. Everything depends on the fixture
 * building the cabin before it bakes, since the mesh is made from the cabin's geometry. Expected
 * places come from CabinLayout, so moving a piece there moves the expectation with it.
 */
#include "content/CabinBuilder.h"
#include "content/CabinLayout.h"
#include "content/Layers.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
namespace L = content::CabinLayout;
using content::Layers;

namespace {

class CabinTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // The callback runs inside LoadSceneNow below, which fills cabin and baked before the test
        // body starts. Baking has to follow building, or there would be no floor to bake.
        engine.RegisterScene(0, "Cabin", [this](Scene& s) {
            cabin = content::BuildCabin(s);
            baked = s.System<NavMeshWorld>().Bake();
        });
        engine.LoadSceneNow(0);
    }
    // Ignored layer pairs are set through static Physics calls, so they are put back here and not
    // left for the next test.
    void TearDown() override { Physics::ResetLayerCollisionMatrix(); }

    NavMeshWorld& nav() { return engine.scene()->System<NavMeshWorld>(); }

    // Every seat's cushion and backrest in world space, grown by a margin.
    std::vector<Bounds> SeatBoxes(float margin) {
        std::vector<Bounds> out;
        for (int r = 0; r < L::SeatRows; ++r)
            for (int c = 0; c < L::SeatColumns; ++c) {
                // Seats are found by the name Seat_row_column, so renaming them in the builder
                // breaks this helper.
                GameObject* seat = engine.scene()->Find("Seat_" + std::to_string(r) + "_" + std::to_string(c));
                std::vector<Collider*> parts;
                seat->GetComponentsInChildren<Collider>(parts);
                for (Collider* p : parts) {
                    Bounds b = p->bounds();
                    // Extents are half sizes, so each side moves out by the full margin. Height
                    // stays as it is because Inside does not look at it.
                    b.extents += Vec3(margin, 0.0f, margin);
                    out.push_back(b);
                }
            }
        return out;
    }

    Engine engine;
    GameObject* cabin = nullptr;
    bool baked = false;
};

// Works on the floor plane and ignores y, so a point on the floor beneath a cushion counts as
// inside the seat. A point exactly on an edge is outside.
bool Inside(const std::vector<Bounds>& boxes, Vec3 p) {
    for (const Bounds& b : boxes) {
        Vec3 d = glm::abs(p - b.center);
        if (d.x < b.extents.x && d.z < b.extents.z) return true;
    }
    return false;
}

} // namespace

TEST_F(CabinTest, BuildsNamedPiecesOnTheirLayers) {
    ASSERT_NE(cabin, nullptr);
    Scene& s = *engine.scene();
    for (const char* name : {"Floor", "Ceiling", "Wall_L", "Wall_R", "RearWall_L", "RearWall_R", "RearWall_Top",
                             "RearDoor", "BoardingArea", "Seat_0_0", "Seat_9_3", "Galley_L", "Rack_L0", "Rack_R1", "Window_L_0",
                             "PilotSeat1", "PilotSeat2", "LeverMount", "RespawnPoint", "StartingSpawn", "ParachuteSpot",
                             "GunMount_L", "GunnerSeat_R", "CameraMenuPose", "HullPanel_4", "FireSlot_5", "IceSlot_3"})
        EXPECT_NE(s.Find(name), nullptr) << name;
    EXPECT_EQ(s.Find("Floor")->layer(), Layers::Ground);
    EXPECT_EQ(s.Find("BoardingArea")->layer(), Layers::Ground);
    EXPECT_EQ(s.Find("Seat_3_1")->transform()->Find("Cushion")->gameObject()->layer(), Layers::Default);
    EXPECT_NE(s.Find("Seat_3_1")->transform()->Find("SitPoint"), nullptr);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Plane, Layers::Player));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Plane, Layers::Hazards));
    // 65 is 64 + 1, so the mask holds bits 6 and 0 and nothing else.
    EXPECT_EQ(Layers::GrappleMask, 65u);

    // The layout keeps the rules' coordinates: seats off the aisle, the boarding area behind z = 0.
    for (int r = 0; r < L::SeatRows; ++r)
        for (int c = 0; c < L::SeatColumns; ++c) {
            Vec3 p = s.Find("Seat_" + std::to_string(r) + "_" + std::to_string(c))->transform()->position();
            EXPECT_TRUE(p.x + L::SeatSize.x * 0.5f <= L::AisleMinX || p.x - L::SeatSize.x * 0.5f >= L::AisleMaxX);
        }
    EXPECT_LT(L::StartingSpawn.z, 0.0f);
    EXPECT_GT(glm::distance(L::StartingSpawn, L::RespawnPoint), 8.0f) << "crew mates spawned there walk in";
    EXPECT_GT(L::RowZ.back(), L::FarCabinZ);
}

TEST_F(CabinTest, TheAisleIsClearFromTheRearDoorToTheCockpit) {
    RaycastHit hit;
    // No layer mask is given, so anything solid left in the doorway or aisle would be hit before
    // the console and change the name.
    ASSERT_TRUE(Physics::Raycast(Vec3(L::AisleCenterX, 1.0f, -5.0f), Vec3(0, 0, 1), hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Console");
    ASSERT_TRUE(Physics::Raycast(Vec3(L::AisleCenterX, 1.0f, 20.0f), Vec3(0, -1, 0), hit, 5.0f, Layers::GroundMask));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Floor");
    EXPECT_NEAR(hit.point.y, L::FloorTop, 1e-3f);
    // Bags rest on the racks.
    ASSERT_TRUE(Physics::Raycast(L::BagSlot(5) + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), hit, 1.0f));
    EXPECT_EQ(hit.collider->gameObject()->name().substr(0, 5), "Rack_");
    EXPECT_NEAR(hit.point.y, L::RackShelfTop, 1e-3f);
}

TEST_F(CabinTest, NavMeshBakesOverCabinCockpitAndBoardingArea) {
    ASSERT_TRUE(baked);
    EXPECT_GT(nav().PolygonCount(), 0);
    Bounds b = nav().MeshBounds();
    // The two limits show that the mesh reaches well into the boarding area at one end and past
    // the bulkhead at the other.
    EXPECT_LT(b.min().z, -10.0f);
    EXPECT_GT(b.max().z, L::BulkheadZ);
    for (Vec3 p : {L::StartingSpawn, L::RespawnPoint, L::CockpitEntry, L::ParachuteSpot, L::ToolSpot}) {
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.5f, NavMesh::AllAreas)) << p.x << " " << p.z;
    }
}

TEST_F(CabinTest, PointsInSeatRowsSampleToTheAisle) {
    for (int r = 0; r < L::SeatRows; ++r)
        for (int c = 0; c < L::SeatColumns; ++c) {
            NavMeshHit hit;
            // The search radius is wide enough to leave the row. A walkable strip left between two
            // rows or beside the wall would be nearer than the aisle and be returned instead,
            // sending a bot to a place it cannot leave.
            Vec3 seat = L::SitPosition(r, c);
            ASSERT_TRUE(NavMesh::SamplePosition(seat, hit, 3.0f, NavMesh::AllAreas)) << r << "," << c;
            EXPECT_GE(hit.position.x, L::AisleMinX) << r << "," << c;
            EXPECT_LE(hit.position.x, L::AisleMaxX) << r << "," << c;
            EXPECT_NEAR(hit.position.y, L::FloorTop, 0.15f);
        }
}

TEST_F(CabinTest, PathFromTheBoardingAreaToTheCockpitGoesThroughTheDoorAndAvoidsSeats) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(L::StartingSpawn, L::CockpitEntry, NavMesh::AllAreas, path));
    // The status and the last corner are both checked, so a path that stops short of the cockpit
    // fails here.
    ASSERT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners().size(), 2u);
    EXPECT_LT(glm::distance(path.corners().back(), L::CockpitEntry), 0.3f);
    // A margin of 0.2 asks for some clearance and not just for a line that misses the seats.
    auto seats = SeatBoxes(0.2f);
    bool crossedDoor = false;
    const auto& c = path.corners();
    for (size_t i = 1; i < c.size(); ++i) {
        float len = glm::distance(c[i - 1], c[i]);
        // Corners alone would miss a segment that cuts across a seat, so each one is sampled every
        // 0.05 units. The lower bound on the divisor keeps two equal corners from giving 0 / 0,
        // and the sample is then the corner itself.
        for (float t = 0.0f; t <= len; t += 0.05f) {
            Vec3 p = c[i - 1] + (c[i] - c[i - 1]) * (t / std::max(len, 1e-6f));
            EXPECT_FALSE(Inside(seats, p)) << "path crosses a seat at " << p.x << ", " << p.z;
            // The band around the wall is 0.2 deep and the samples are at most 0.05 apart, so a
            // crossing cannot slip between two of them.
            if (std::fabs(p.z - L::RearWallZ) < 0.1f) {
                crossedDoor = true;
                EXPECT_LT(std::fabs(p.x - L::RearDoor.x), L::RearDoorWidth * 0.5f) << "only through the door";
            }
        }
    }
    EXPECT_TRUE(crossedDoor);
    EXPECT_LT(path.Length(), 50.0f);
}

TEST_F(CabinTest, AnAgentWalksFromTheBoardingAreaIntoTheCockpit) {
    GameObject* walker = engine.scene()->CreateObject("Walker");
    walker->transform()->SetPosition(L::StartingSpawn);
    auto* agent = walker->AddComponent<NavMeshAgent>();
    agent->speed = 5.5f;
    agent->acceleration = 10.0f;
    agent->stoppingDistance = 0.35f;
    agent->radius = 0.35f;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(L::CockpitEntry));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_GT(agent->remainingDistance(), 30.0f);
    // No margin this time: only the walker's centre has to stay out of the seats.
    auto seats = SeatBoxes(0.0f);
    int frames = 0;
    // The agent drops its path on arrival, which ends the loop. The limit of 1500 frames is 30
    // simulated seconds and stops a stuck agent from hanging the test; the last check is stricter,
    // at 20 seconds or 1000 frames.
    while (agent->hasPath() && frames < 1500) {
        engine.Frame(0.02f);
        ++frames;
        ASSERT_FALSE(Inside(seats, walker->transform()->position())) << "frame " << frames;
    }
    EXPECT_LT(frames, 1500);
    // The agent halts at its stopping distance, not on the target, so up to 0.45 units may remain.
    EXPECT_LT(glm::distance(walker->transform()->position(), L::CockpitEntry), agent->stoppingDistance + 0.1f);
    EXPECT_LT(frames * 0.02f, 20.0f) << "walks at about its speed";
}

TEST_F(CabinTest, AnAgentWithoutPositionUpdatesProposesStepsItsOwnerTakes) {
    GameObject* bot = engine.scene()->CreateObject("Bot");
    bot->transform()->SetPosition(L::RespawnPoint);
    auto* agent = bot->AddComponent<NavMeshAgent>();
    // With both updates off the agent only plans, and the code that owns the object has to move
    // it.
    agent->updatePosition = false;
    agent->updateRotation = false;
    agent->speed = 5.5f;
    agent->acceleration = 10.0f;
    agent->stoppingDistance = 0.35f;
    ASSERT_TRUE(agent->SetDestination(L::SitPosition(6, 2)));
    EXPECT_GE(agent->destination().x, L::AisleMinX) << "the seat samples to the aisle";
    Vec3 start = bot->transform()->position();
    engine.Frame(0.02f);
    EXPECT_EQ(bot->transform()->position(), start) << "the owner moves itself";
    for (int i = 0; i < 600 && agent->hasPath(); ++i) {
        // The owner moves first and then reports where it ended up, so that the next frame plans
        // from the real position. Without the report the agent and its object could drift apart.
        Vec3 next = agent->nextPosition();
        bot->transform()->SetPosition(next);
        agent->SetNextPosition(next);
        engine.Frame(0.02f);
    }
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(glm::distance(bot->transform()->position(), agent->destination()), 0.5f);
    NavMeshHit hit;
    // Raycast returns true when the line is blocked, the opposite sense to SamplePosition, where
    // true means a point was found.
    EXPECT_TRUE(NavMesh::Raycast(L::RespawnPoint, Vec3(1.0f, 0.0f, 7.0f), hit, NavMesh::AllAreas))
        << "a straight line into the seats leaves the mesh";
    EXPECT_FALSE(NavMesh::Raycast(L::RespawnPoint, Vec3(L::AisleCenterX, 0.0f, 28.0f), hit, NavMesh::AllAreas))
        << "the aisle is straight";
}
