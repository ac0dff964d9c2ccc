/*
 * Runs the hazards against a real flight scene and checks their effects through counters and
 * flags. The rule tests call HazardRules directly with plain numbers. The scene tests share a
 * fixture that starts a flight, puts hazards on a layer of their own and adds a plane box where a
 * test needs one. The hazard scripts are then driven by calling Checker or by running frames, and
 * a hit is read from the economy's impactVersion. The plane's layer mask and the layer pair must
 * be set before any hit test.
 */
#include "game/flight/FlightFixture.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/EventManager.h"
#include "game/plane/BirdFlock.h"
#include "game/plane/Building.h"
#include "game/plane/HazardRules.h"
#include "game/plane/PlaneImpactUtility.h"
#include "game/plane/VolcanoBall.h"
#include <set>

using engine::Vec3;
using game::HazardRules;
using game::PlaneImpactUtility;

namespace {

constexpr int PlaneLayer = 11;
constexpr int HazardLayer = 12;

TEST(HazardRulesTest, AStormStrikesBetweenFiveAndNineteenTimesBothIncludedAndNeverMoreThanItsBolts) {
    struct Case {
        int bolts, lo, hi;
    };
    // Both ends are capped by the number of bolts: 3 bolts give 3 to 3, 10 give 5 to 10, and 30
    // give the full 5 to 19.
    for (const Case& c : {Case{0, 0, 0}, Case{3, 3, 3}, Case{5, 5, 5}, Case{10, 5, 10}, Case{19, 5, 19}, Case{30, 5, 19}}) {
        const HazardRules::Range r = HazardRules::StrikeCountRange(c.bolts);
        EXPECT_EQ(r.lo, c.lo) << c.bolts;
        EXPECT_EQ(r.hi, c.hi) << c.bolts;
    }
    engine::Random::InitState(3);
    std::set<int> seen;
    // The range 5 to 19 holds 15 whole numbers. 2000 draws are plenty to see each one, so a set of
    // 15 values shows that no value is skipped and none lies outside.
    for (int i = 0; i < 2000; ++i) seen.insert(HazardRules::DrawStrikeCount(30));
    EXPECT_EQ(*seen.begin(), 5);
    EXPECT_EQ(*seen.rbegin(), 19) << "the top of the range is drawn too";
    EXPECT_EQ(seen.size(), 15u);
    EXPECT_EQ(HazardRules::DrawStrikeCount(3), 3);
}

TEST(HazardRulesTest, LightningStrikesInsideTheSquareOf50AroundThePlaneWhateverTheHeight) {
    // 5.25 and 4.5 are exact in binary, so adding 50 and subtracting the plane again gives exactly
    // 50. The edge cases below depend on that.
    const Vec3 plane(5.25f, 0.05f, 4.5f);
    struct Case {
        Vec3 offset;
        bool hits;
    };
    // The limit is strict on both axes: 49.9 hits and 50.0 misses. One axis out of range is enough
    // to miss, and a height of 300 makes no difference.
    for (const Case& c : {Case{{49.0f, 0.0f, 49.0f}, true}, Case{{-49.9f, 300.0f, -10.0f}, true},
                          Case{{50.0f, 0.0f, 0.0f}, false}, Case{{0.0f, 0.0f, 50.0f}, false},
                          Case{{-50.0f, 0.0f, 400.0f}, false}, Case{{49.0f, 0.0f, -50.5f}, false},
                          Case{{40.0f, 0.0f, 40.0f}, true}}) // a corner of the square, beyond a circle of 50
        EXPECT_EQ(HazardRules::BoltStrikesPlane(plane + c.offset, plane), c.hits)
            << c.offset.x << " " << c.offset.z;
}

// A flight in the air with the announcer, a plane volume of the given size and a hazard volume.
class HazardSceneTest : public FlightFixture {
protected:
    void SetUp() override {
        FlightFixture::SetUp();
        Load(100000);
        // Passing false lifts the ignore between the two layers, so a setting left from elsewhere
        // cannot hide a hit.
        engine::Physics::IgnoreLayerCollision(PlaneLayer, HazardLayer, false);
        events = engine.scene()->CreateObject("Events")->AddComponent<game::EventManager>();
        Game()->planeLayerMask = 1u << PlaneLayer;
        Fly(0);
    }
    engine::GameObject* PlaneBox(Vec3 centre, Vec3 size) {
        engine::GameObject* box = engine.scene()->CreateObject("PlaneVolume");
        box->SetLayer(PlaneLayer);
        box->transform()->SetPosition(centre);
        box->AddComponent<engine::BoxCollider>(size);
        // The box was moved after its creation. The sync hands its new place to physics, so a test
        // can query it before any frame has run.
        engine::Physics::SyncTransforms();
        return box;
    }
    engine::GameObject* Volume(Vec3 at, Vec3 size) {
        engine::GameObject* g = engine.scene()->CreateObject("HazardVolume");
        g->SetLayer(HazardLayer);
        g->transform()->SetPosition(at);
        auto* box = g->AddComponent<engine::BoxCollider>(size);
        // The collider only lends its shape to the hit test. While disabled it takes no part in
        // the physics itself, yet its size must still be read.
        box->SetEnabled(false);
        return g;
    }
    game::EventManager* events = nullptr;
};

TEST_F(HazardSceneTest, AFastHazardPassingThroughAThinWingBetweenTwoTestsIsStillCaught) {
    PlaneBox(Vec3(0.0f), Vec3(20.0f, 0.2f, 4.0f));
    engine::GameObject* flock = Volume(Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f));
    Vec3 previous(0.0f);
    bool hasPrevious = false;
    EXPECT_FALSE(PlaneImpactUtility::Check(flock, previous, hasPrevious));
    EXPECT_TRUE(hasPrevious);
    // The volume spans 1.5 to 2.5 before the move and -1.5 to -0.5 after it, while the wing spans
    // -0.1 to 0.1. Neither end touches the wing, so only a sweep between them can report the hit.
    flock->transform()->SetPosition(Vec3(0.0f, -1.0f, 0.0f));
    EXPECT_TRUE(PlaneImpactUtility::Check(flock, previous, hasPrevious)) << "3 m in one step through a 0.2 m wing";

    // Without a previous test there is nothing to sweep from.
    bool fresh = false;
    flock->transform()->SetPosition(Vec3(0.0f, -4.0f, 0.0f));
    Vec3 start(0.0f, 2.0f, 0.0f);
    // A sweep from y 2 to y -4 would cross the wing, so the miss shows that the start point is
    // ignored while the flag is false.
    EXPECT_FALSE(PlaneImpactUtility::Check(flock, start, fresh));
    // The box collider's centre and the node's scale count.
    flock->transform()->SetLocalScale(Vec3(1.0f, 12.0f, 1.0f));
    // Scaled by 12, the box around y -4 reaches from -10 to 2 and overlaps the wing without any
    // sweep.
    EXPECT_TRUE(PlaneImpactUtility::Check(flock, previous, fresh));
}

TEST_F(HazardSceneTest, NoTestOutsideAFlightAndTheHistoryIsForgotten) {
    PlaneBox(Vec3(0.0f), Vec3(4.0f));
    engine::GameObject* v = Volume(Vec3(0.0f), Vec3(1.0f));
    Vec3 previous(0.0f);
    // The flag starts as true and the volumes overlap, so both the miss and the cleared flag come
    // from the ended flight.
    bool hasPrevious = true;
    Timeline()->FinishFlight();
    EXPECT_FALSE(PlaneImpactUtility::CanCheck());
    EXPECT_FALSE(PlaneImpactUtility::Check(v, previous, hasPrevious));
    EXPECT_FALSE(hasPrevious);
    EXPECT_FALSE(PlaneImpactUtility::Check(nullptr, previous, hasPrevious));
}

TEST_F(HazardSceneTest, ALavaBallIsLaunchedOnceWhetherItsBodyIsKnownBeforeItSpawnsOrNot) {
    for (bool bodyKnown : {false, true}) {
        engine::GameObject* g = engine.scene()->CreateObject("LavaBall");
        g->SetLayer(HazardLayer);
        g->AddComponent<engine::SphereCollider>(0.5f);
        auto* body = g->AddComponent<engine::Rigidbody>();
        body->SetMass(2.0f);
        // Without gravity the speed stays at 10 / 2 = 5 over both frames. A second launch would
        // show as 10.
        body->SetUseGravity(false);
        auto* ball = g->AddComponent<game::VolcanoBall>();
        if (bodyKnown) ball->rb = body;
        ball->RPC_Sync(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f));
        engine.Frame(0.02f); // the ball spawns
        engine.Frame(0.02f);
        EXPECT_TRUE(ball->launched) << bodyKnown;
        EXPECT_NEAR(body->velocity().y, 5.0f, 0.01f) << "one impulse of 10 on 2 kg; body known: " << bodyKnown;
    }
}

TEST_F(HazardSceneTest, ABuildingStrikesOnceAndFliesOnAFlockThatHitsIsGone) {
    PlaneBox(Vec3(0.0f, 0.0f, 0.0f), Vec3(10.0f, 4.0f, 40.0f));
    engine::GameObject* tower = engine.scene()->CreateObject("Tower");
    engine::GameObject* shaft = Volume(Vec3(0.0f, 0.0f, 60.0f), Vec3(30.0f, 200.0f, 30.0f));
    shaft->transform()->SetParent(tower->transform(), true);
    auto* building = tower->AddComponent<game::Building>();
    engine.Frame(0.02f);
    EXPECT_TRUE(building->spawned);
    building->Checker();
    EXPECT_EQ(Economy()->impactVersion, 0) << "still 60 m ahead";
    // The shaft keeps its 60 m offset from the tower, so it now sits at z 10 and spans -5 to 25,
    // inside the plane's -20 to 20.
    tower->transform()->SetPosition(Vec3(0.0f, 0.0f, -50.0f));
    building->Checker();
    EXPECT_TRUE(building->hashit);
    EXPECT_EQ(Economy()->impactVersion, 1);
    Run(2.5f); // the strike's flag runs out while the building passes on
    building->Checker();
    EXPECT_EQ(Economy()->impactVersion, 1) << "a building strikes once";
    EXPECT_TRUE(tower->activeSelf());

    engine::GameObject* flockObject = engine.scene()->CreateObject("Flock");
    Volume(Vec3(0.0f), Vec3(8.0f))->transform()->SetParent(flockObject->transform(), false);
    flockObject->transform()->GetChild(0)->gameObject()->SetName(game::BirdFlock::HitboxName);
    auto* flock = flockObject->AddComponent<game::BirdFlock>();
    engine.Frame(0.02f);
    flockObject->transform()->SetPosition(Vec3(0.0f, 0.0f, 5.0f));
    // The reference turns false once its object is destroyed, so it can be tested afterwards where
    // a raw pointer could not.
    engine::Ref<engine::GameObject> alive = flockObject;
    flock->Checker();
    engine.Frame(0.02f);
    EXPECT_EQ(Economy()->impactVersion, 2);
    EXPECT_FALSE(alive) << "a flock that hits is destroyed";
}

} // namespace
