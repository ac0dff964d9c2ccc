/*
 * Loads the complete game scene and checks that its parts are wired to each other: managers to
 * spawn points, damage slots to their interaction points, the door to its animator, and characters
 * to their layers. The fixture collects warnings and errors from the load and the first frame, so
 * a missing link that is merely logged still fails a test. Positions are compared with
 * CabinLayout, the same source the cabin tests use. The door and hull tests also change state and
 * change it back, to see both directions work.
 */
#include "content/CabinLayout.h"
#include "content/GameScene.h"
#include "content/Layers.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/bots/Bot.h"
#include "game/cabin/FlightBaggage.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/player/InteractionPoint.h"
#include "game/player/MachineGun.h"
#include "game/player/Player.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "support/ReturningPlayer.h"

using namespace engine;
using game::InteractableType;
using game::InteractionPoint;
namespace L = content::CabinLayout;
using content::Layers;

namespace {

// The whole game scene, built as the game builds it, with every warning it logs caught.
class GameSceneWiring : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // Installed before the scene is registered and loaded, because messages logged while it is
        // being built are the ones of interest. Lower levels are dropped.
        previous = Log::SetSink([this](Log::Level level, std::string_view text) {
            if (level == Log::Level::Warning || level == Log::Level::Error) problems.emplace_back(text);
        });
        // Has to come before the load, so that the scene starts with the tutorial already marked
        // as seen.
        test_support::MarkTutorialSeen();
        engine.RegisterScene(0, "Game", content::BuildGameScene);
        engine.LoadSceneNow(0);
        // One frame lets the work done on a first update run, so its warnings are collected too.
        engine.Frame(0.02f);
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must be taken out before the fixture is
        // destroyed. Anything the engine logs during its own destruction then goes to the earlier
        // sink.
        Log::SetSink(previous);
        Physics::ResetLayerCollisionMatrix();
    }
    Scene& scene() { return *engine.scene(); }
    std::vector<InteractionPoint*> Points(InteractableType type) {
        std::vector<InteractionPoint*> out;
        for (InteractionPoint* p : scene().FindObjectsOfType<InteractionPoint>(true))
            if (p->Type == type) out.push_back(p);
        return out;
    }
    // The centre of the point's trigger (or collider) volume.
    static Vec3 Centre(InteractionPoint* p) {
        // A point without a collider falls back to its own position, so the distance checks still
        // have something to compare.
        Collider* c = p->GetComponent<Collider>();
        return c ? c->bounds().center : p->transform()->position();
    }

    Engine engine;
    Log::Sink previous;
    std::vector<std::string> problems;
};

TEST_F(GameSceneWiring, BuildsTheCabinWithoutWarningsAndBakesItsNavMesh) {
    // The streamed message is evaluated only when the check fails, and the vector then has an
    // entry, so front() is valid.
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_NE(scene().Find("Cabin"), nullptr);
    EXPECT_TRUE(scene().System<NavMeshWorld>().IsBaked());
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->startingSpawn->transform()->position(), L::StartingSpawn);
    EXPECT_EQ(gm->respawnPoint->transform()->position(), L::RespawnPoint);
    EXPECT_EQ(gm->groundLayer, Layers::GroundMask) << "the player stands on the cabin floor (Ground layer)";
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(L::RespawnPoint, hit, 0.5f, NavMesh::AllAreas));
    // Behind the menu the camera sits inside the cabin, looking down the aisle.
    Vec3 cam = gm->camHolder->transform()->position();
    EXPECT_GT(cam.z, L::RearWallZ);
    EXPECT_LT(cam.y, L::CeilingHeight);
    // A forward z above 0.9 allows the camera to tilt or turn by up to about 25 degrees from the
    // aisle.
    EXPECT_GT(gm->camHolder->transform()->forward().z, 0.9f);
}

TEST_F(GameSceneWiring, EachHullPartHasOnePanelThatHidesWhileBroken) {
    game::ScenarioManager* timeline = game::ScenarioManager::Instance;
    ASSERT_NE(timeline, nullptr);
    auto hulls = timeline->Hulls();
    int panelLooks = 0;
    for (MeshRenderer* r : scene().FindObjectsOfType<MeshRenderer>(true))
        if (r->gameObject()->name().rfind("HullPanel", 0) == 0) ++panelLooks;
    EXPECT_EQ(panelLooks, game::ScenarioManager::HullCount);
    for (int i = 0; i < game::ScenarioManager::HullCount; ++i) {
        ASSERT_NE(hulls[static_cast<size_t>(i)], nullptr) << i;
        // Names count from 1 and the array from 0, so index 2 is HullPanel_3.
        EXPECT_EQ(hulls[static_cast<size_t>(i)]->gameObject()->name(), "HullPanel_" + std::to_string(i + 1));
        EXPECT_LT(glm::distance(hulls[static_cast<size_t>(i)]->transform()->position(), L::HullPanels[static_cast<size_t>(i)]), 1e-4f);
    }
    timeline->BreakHull(2);
    // All panels are checked, not only the broken one, so hiding a neighbour by mistake also
    // fails.
    for (int i = 0; i < game::ScenarioManager::HullCount; ++i)
        EXPECT_EQ(hulls[static_cast<size_t>(i)]->enabled(), i != 2) << i;
    timeline->RepairHullPart(2);
    EXPECT_TRUE(hulls[2]->enabled());
    EXPECT_EQ(timeline->Fires.size(), L::FireSlots.size());
    EXPECT_EQ(timeline->IceBools.size(), L::IceSlots.size());
    EXPECT_EQ(timeline->GunnerRightPlayerPos->transform()->position(), L::GunnerSeatRight);
}

TEST_F(GameSceneWiring, InteractionPointsSitOnTheCabinsObjects) {
    // Damage points: one per slot, at the slot, with the timeline's index.
    auto hull = Points(InteractableType::HullHammerRepair);
    ASSERT_EQ(hull.size(), L::HullPanels.size());
    // The index on the point chooses the slot it is compared with. If points were numbered in
    // another order, a repair would act on a different panel from the one the player stands at.
    for (InteractionPoint* p : hull) EXPECT_LT(glm::distance(Centre(p), L::HullPanels[static_cast<size_t>(p->hullIndex)]), 0.01f);
    auto fires = Points(InteractableType::Fires);
    ASSERT_EQ(fires.size(), L::FireSlots.size());
    for (InteractionPoint* p : fires) {
        Vec3 slot = L::FireSlots[static_cast<size_t>(p->fireIndex)];
        // The trigger's centre is above the floor, so its height is dropped. This works because
        // the slots themselves lie at height 0.
        EXPECT_LT(glm::distance(Vec3(Centre(p).x, 0, Centre(p).z), slot), 0.01f);
    }
    auto ice = Points(InteractableType::Ice);
    ASSERT_EQ(ice.size(), L::IceSlots.size());
    for (InteractionPoint* p : ice) EXPECT_LT(glm::distance(Centre(p), L::IceSlots[static_cast<size_t>(p->iceIndex)]), 0.01f);

    // Fittings.
    std::map<InteractableType, Vec3> fittings = {{InteractableType::Lever, L::Lever},
                                                 {InteractableType::Hammer, L::HammerRack},
                                                 {InteractableType::Extingisher, L::ExtinguisherRack},
                                                 {InteractableType::MGRight, L::GunMountRight},
                                                 {InteractableType::MGLeft, L::GunMountLeft}};
    for (auto [type, where] : fittings) {
        auto points = Points(type);
        // Exactly one is required, and the test stops otherwise because the next lines use the
        // first entry.
        ASSERT_EQ(points.size(), 1u) << static_cast<int>(type);
        EXPECT_LT(glm::distance(points[0]->transform()->position(), where), 0.01f) << static_cast<int>(type);
        // A trigger reports contact without blocking, so the fitting's volume does not stop anyone
        // who walks through it.
        EXPECT_TRUE(points[0]->GetComponent<Collider>()->isTrigger());
    }
    EXPECT_NE(Points(InteractableType::MGRight)[0]->mg.Get(), nullptr);

    // Chairs: every passenger seat and both pilot seats; sitting lands on the seat's floor point.
    auto chairs = Points(InteractableType::Chair);
    // The 2 stands for the pilot seats, which are not part of the rows and columns.
    EXPECT_EQ(chairs.size(), static_cast<size_t>(L::SeatRows * L::SeatColumns + 2));
    for (InteractionPoint* p : chairs) {
        Transform* t = p->transform();
        // The point stands 0.3 to the right and 0.1 ahead of its parent, measured along its own
        // axes. Taking those offsets away must lead back to the parent's origin, so moving or
        // turning the point without adjusting them puts the sitter beside the seat.
        Vec3 sit = t->position() - 0.3f * t->right() - 0.1f * t->forward();
        EXPECT_LT(glm::distance(sit, t->Parent()->position()), 1e-4f) << t->Parent()->gameObject()->name();
    }
    // Bags: one per rack slot, searchable, refusing the return while in the rack.
    auto bags = Points(InteractableType::Bag);
    ASSERT_EQ(bags.size(), static_cast<size_t>(L::BagSlots));
    for (InteractionPoint* p : bags) {
        EXPECT_TRUE(p->_CannotInteract);
        EXPECT_NE(p->GetComponent<game::FlightBaggage>(), nullptr);
        EXPECT_EQ(p->gameObject()->layer(), Layers::Items);
    }
}

TEST_F(GameSceneWiring, TheCockpitDoorSwingsOpenAndShutWithoutCuttingTheNavMesh) {
    auto doors = Points(InteractableType::Door);
    ASSERT_EQ(doors.size(), 1u);
    InteractionPoint* door = doors[0];
    ASSERT_NE(door->door.Get(), nullptr);
    Transform* hinge = door->transform();
    // Kept as the reference direction: the later checks measure the swing by its dot product with
    // the current one.
    Vec3 shut = hinge->forward();
    EXPECT_NEAR(shut.z, 1.0f, 1e-3f);
    // Closed, the doorway blocks a walk into the cockpit; the nav mesh still runs through it.
    RaycastHit hit;
    // The mask leaves only the Default layer, so triggers and characters on other layers cannot be
    // hit in place of the leaf.
    ASSERT_TRUE(Physics::Raycast(Vec3(L::AisleCenterX, 1.0f, 30.0f), Vec3(0, 0, 1), hit, 10.0f, Layers::Bit(Layers::Default)));
    EXPECT_EQ(hit.collider->gameObject()->name(), "DoorLeaf");
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(L::RespawnPoint, L::CockpitEntry, NavMesh::AllAreas, path));
    // The path is complete while the door is shut, so bots can plan a way into the cockpit and
    // open the door when they get there.
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);

    door->SetDoorOpened(true);
    // The point's opened state and the animator's parameter are set separately; the parameter is
    // what drives the hinge.
    door->door->SetBool("Open", true);
    // Sixty frames of 0.02 make 1.2 simulated seconds, enough for the swing to finish.
    for (int i = 0; i < 60; ++i) engine.Frame(0.02f);
    // A dot product below 0.1 means the leaf has turned by more than about 84 degrees. After
    // closing, 0.999 allows less than 3 degrees of error.
    EXPECT_LT(glm::dot(hinge->forward(), shut), 0.1f) << "swung about a quarter turn";
    // The ray still has to hit something further on, since hit.collider is read next.
    ASSERT_TRUE(Physics::Raycast(Vec3(L::AisleCenterX, 1.0f, 30.0f), Vec3(0, 0, 1), hit, 10.0f, Layers::Bit(Layers::Default)));
    EXPECT_NE(hit.collider->gameObject()->name(), "DoorLeaf") << "the doorway is open";
    door->door->SetBool("Open", false);
    for (int i = 0; i < 60; ++i) engine.Frame(0.02f);
    EXPECT_GT(glm::dot(hinge->forward(), shut), 0.999f);
}

TEST_F(GameSceneWiring, CharactersAreOnTheirLayers) {
    game::GameManager* gm = game::GameManager::Instance;
    GameObject* player = scene().Instantiate(gm->playerTemplate, L::RespawnPoint, VecMath::Identity());
    GameObject* bot = scene().Instantiate(gm->botTemplate, L::RespawnPoint + Vec3(1, 0, 0), VecMath::Identity());
    EXPECT_EQ(player->layer(), Layers::Player);
    EXPECT_EQ(bot->layer(), Layers::Crew);
    EXPECT_EQ(player->GetComponent<Collider>()->gameObject()->layer(), Layers::Player);
    // Walks the whole hierarchy with an explicit stack. Each object has its own layer, so a child
    // left on another layer would collide by different rules from the body it belongs to.
    std::vector<Transform*> stack{player->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        EXPECT_EQ(t->gameObject()->layer(), Layers::Player) << t->gameObject()->name();
        for (Transform* c : t->Children()) stack.push_back(c);
    }
    // The character's traversal mask follows its layer: crew mates block its steps, the plane's
    // hit volumes never do; crew mates pass through each other.
    auto* p = player->GetComponent<game::Player>();
    // Each layer is one bit of the mask, so a non-zero result means that steps are tested against
    // that layer and zero means it is ignored.
    EXPECT_NE(p->traversalMask & Layers::Bit(Layers::Crew), 0u);
    EXPECT_EQ(p->traversalMask & Layers::Bit(Layers::Plane), 0u);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Crew, Layers::Crew));
}

} // namespace
