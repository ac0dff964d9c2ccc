/*
 * Checks the physics layer through a running engine, one fixed step per frame, so that expected
 * values can be worked out by hand. Tests build boxes and bodies in an empty scene, run a number
 * of steps, then read poses, velocities, callback counts or query results. The first half mostly
 * covers how bodies move and respond to forces; the rest covers filters, triggers, compound
 * bodies, casts, shape queries and colliders that change after the world has settled. Layer rules,
 * gravity and time scale are set through static calls, so their order within a test matters.
 */
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <functional>

using namespace engine;

namespace {

// Counts collision and trigger callbacks apart, so a test can show that one kind fired and the
// other did not.
struct ContactProbe : Component {
    int enter = 0, stay = 0, exit = 0;
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    // Written by the two enter callbacks only, so it still names the last collider entered after
    // contact has ended.
    Collider* lastOther = nullptr;
    void OnCollisionEnter(const Collision& c) override { ++enter; lastOther = c.collider; }
    void OnCollisionStay(const Collision&) override { ++stay; }
    void OnCollisionExit(const Collision&) override { ++exit; }
    void OnTriggerEnter(Collider* c) override { ++triggerEnter; lastOther = c; }
    void OnTriggerStay(Collider*) override { ++triggerStay; }
    void OnTriggerExit(Collider*) override { ++triggerExit; }
};

class PhysicsTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Physics::ResetLayerCollisionMatrix();
        engine.RegisterScene(0, "PhysicsTest", [](Scene&) {});
        engine.LoadSceneNow(0);
    }
    // Some tests switch layer pairs off in the static matrix, which outlives this fixture.
    void TearDown() override { Physics::ResetLayerCollisionMatrix(); }

    Scene& scene() { return *engine.scene(); }
    // A frame exactly as long as a fixed step runs one step with no remainder, so n frames are n
    // steps at time scale 1. At time scale 0 the frames still run but physics does not advance.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(Time::FixedDeltaTime);
    }
    // The size is the full edge length, so a face lies half of it from pos. Without a Rigidbody
    // added afterwards the box is static.
    GameObject* Box(const char* name, Vec3 pos, Vec3 size, int layer = 0) {
        GameObject* g = scene().CreateObject(name);
        g->SetLayer(layer);
        g->transform()->SetPosition(pos);
        g->AddComponent<BoxCollider>(size);
        return g;
    }
    Rigidbody* Body(GameObject* g, float mass = 1.0f, bool gravity = true) {
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetUseGravity(gravity);
        return rb;
    }
    // Centred at -0.5 and 1 high, so its top is at y = 0 and a resting body's height is simply its
    // own half height.
    GameObject* Floor() { return Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }

    Engine engine;
};

} // namespace

TEST_F(PhysicsTest, FallingBodyComesToRestOnTheFloorAndReportsOneContact) {
    Floor();
    GameObject* crate = Box("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1));
    Rigidbody* rb = Body(crate);
    auto* probe = crate->AddComponent<ContactProbe>();
    // The crate falls 2.5 units in about 0.7 s, or 36 steps. The rest of the 4 s lets it settle
    // with its centre at 0.5.
    Steps(200);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_EQ(probe->enter, 1);
    // An exit, or a second enter, would mean that contact was lost while the crate settled.
    EXPECT_EQ(probe->exit, 0);
    EXPECT_GT(probe->stay, 10);
    ASSERT_NE(probe->lastOther, nullptr);
    EXPECT_EQ(probe->lastOther->gameObject()->name(), "Floor");
    Steps(150);
    EXPECT_TRUE(rb->IsSleeping()) << "a body at rest falls asleep";
}

TEST_F(PhysicsTest, EachForceModeChangesVelocityAsDefined) {
    struct Case {
        ForceMode mode;
        float expected; // velocity after one step for (4, 0, 0) on a 2 kg body
    };
    const float dt = Time::FixedDeltaTime;
    // With a step of 0.02 s the four results are 0.04, 0.08, 2 and 4. Force and Acceleration are
    // scaled by the step, and only Force and Impulse are divided by the mass of 2.
    const Case cases[] = {{ForceMode::Force, 4.0f / 2.0f * dt},
                          {ForceMode::Acceleration, 4.0f * dt},
                          {ForceMode::Impulse, 4.0f / 2.0f},
                          {ForceMode::VelocityChange, 4.0f}};
    // A body pushed in the frame it was made (before any physics step) moves by its own mass too.
    for (bool pushedAtOnce : {false, true})
        for (const Case& c : cases) {
            GameObject* g = Box("Body", Vec3(0, 10, 0), Vec3(1));
            Rigidbody* rb = Body(g, 2.0f, false);
            // Gives the body a step before the push in one round; in the other the push comes
            // before physics has run for it.
            if (!pushedAtOnce) Steps(1);
            rb->AddForce(Vec3(4, 0, 0), c.mode);
            Steps(1);
            EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f)
                << "mode " << static_cast<int>(c.mode) << (pushedAtOnce ? ", pushed at once" : "");
            EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
            scene().Destroy(g);
            Steps(1);
        }
}

TEST_F(PhysicsTest, TorqueImpulseAndVelocityChangeSpinTheBody) {
    GameObject* g = Box("Spinner", Vec3(0, 10, 0), Vec3(1));
    Rigidbody* rb = Body(g, 1.0f, false);
    // Angular drag would slow the spin and blur the comparison with the cap.
    rb->SetAngularDrag(0.0f);
    Steps(1);
    rb->AddTorque(Vec3(0, 2, 0), ForceMode::VelocityChange);
    // Read before any step has run: a velocity change takes effect at once.
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f, 1e-5f);
    // Brings the requested spin to 102. The cap is checked after a step and read from the body, so
    // the test does not depend on its value.
    rb->AddTorque(Vec3(0, 100, 0), ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, rb->maxAngularVelocity(), 1e-4f) << "spin is capped";
}

TEST_F(PhysicsTest, LinearDragDividesVelocityEveryStep) {
    GameObject* g = Box("Slider", Vec3(0, 10, 0), Vec3(1));
    Rigidbody* rb = Body(g, 1.0f, false);
    rb->SetDrag(5.0f);
    Steps(1);
    rb->SetVelocity(Vec3(10, 0, 0));
    Steps(10);
    // Each step divides the speed by 1 + 5 * 0.02 = 1.1, so ten steps leave 10 / 1.1^10, about
    // 3.86.
    float expected = 10.0f * std::pow(1.0f / (1.0f + 5.0f * Time::FixedDeltaTime), 10.0f);
    EXPECT_NEAR(rb->velocity().x, expected, 1e-3f);
    // Ten damped steps add up to roughly 1.2 units. Without drag the body would cover 10 * 0.02 *
    // 10 = 2.
    float travelled = g->transform()->position().x;
    EXPECT_GT(travelled, 0.5f);
    EXPECT_LT(travelled, 2.0f);
}

TEST_F(PhysicsTest, FrozenRotationKeepsABodyUprightUnderAnOffCentreImpulse) {
    Floor();
    auto make = [&](float x, bool frozen) {
        GameObject* g = scene().CreateObject("Character");
        g->transform()->SetPosition(Vec3(x, 0.05f, 0));
        // The centre is half the height above the object's origin, which puts the origin at the
        // feet, 0.05 above the floor.
        g->AddComponent<CapsuleCollider>(0.35f, 1.8f, 1, Vec3(0, 0.9f, 0));
        Rigidbody* rb = Body(g, 70.0f);
        if (frozen) rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        return rb;
    };
    Rigidbody* upright = make(0.0f, true);
    Rigidbody* loose = make(5.0f, false);
    Steps(5);
    // The push acts 1.7 above the feet and so 0.8 above the capsule's centre, which makes it turn
    // the body as well as move it. 200 on 70 kg adds about 2.9 units a second. The two capsules
    // stand 5 apart and get the same push.
    for (Rigidbody* rb : {upright, loose})
        rb->AddForceAtPosition(Vec3(200, 0, 0), rb->position() + Vec3(0, 1.7f, 0), ForceMode::Impulse);
    Steps(60);
    EXPECT_LT(VecMath::Angle(upright->transform()->up(), Vec3(0, 1, 0)), 0.5f);
    EXPECT_GT(upright->transform()->position().x, 0.5f) << "the push still moves it";
    EXPECT_GT(VecMath::Angle(loose->transform()->up(), Vec3(0, 1, 0)), 20.0f) << "without the freeze it tips";
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityAndImpulsesAndFollowsItsTransform) {
    Floor();
    GameObject* g = Box("Platform", Vec3(0, 2, 0), Vec3(2, 0.2f, 2));
    Rigidbody* rb = Body(g);
    rb->SetIsKinematic(true);
    Steps(1);
    rb->AddForce(Vec3(0, 0, 50), ForceMode::Impulse);
    Steps(30);
    // One check covers both: gravity would have lowered y and the impulse would have moved z.
    EXPECT_NEAR(glm::distance(g->transform()->position(), Vec3(0, 2, 0)), 0.0f, 1e-5f);
    // Writing the transform is enough to move a kinematic body; the next step carries the new
    // place into physics.
    g->transform()->SetPosition(Vec3(3, 2, 1));
    Steps(1);
    EXPECT_NEAR(glm::distance(rb->position(), Vec3(3, 2, 1)), 0.0f, 1e-5f);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vec3(3, 5, 1), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.rigidbody, rb);
    // The platform is 0.2 thick, so its top is at 2.1 and the ray from y = 5 travels 2.9.
    EXPECT_NEAR(hit.distance, 2.9f, 0.02f);

    // A body resting on it rides along when it is moved by MovePosition.
    GameObject* crate = Box("Crate", Vec3(3, 2.6f, 1), Vec3(0.5f));
    Body(crate);
    Steps(30);
    float before = crate->transform()->position().y;
    for (int i = 1; i <= 20; ++i) {
        // Raises the platform by 0.05 a step up to y = 3. The crate should gain the same 1.0
        // through contact alone.
        rb->MovePosition(Vec3(3, 2 + 0.05f * i, 1));
        Steps(1);
    }
    EXPECT_NEAR(rb->position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(crate->transform()->position().y - before, 1.0f, 0.1f);

    // Becoming dynamic hands it back to gravity.
    rb->SetIsKinematic(false);
    // In 0.4 s a fall from rest covers about 0.8, well past the 0.1 asked for.
    Steps(20);
    EXPECT_LT(rb->position().y, 2.9f);
}

TEST_F(PhysicsTest, LayerMasksAndTheTriggerSwitchFilterQueries) {
    Box("Wall0", Vec3(0, 0, 5), Vec3(4, 4, 0.2f), 0);
    GameObject* near = Box("Wall3", Vec3(0, 0, 3), Vec3(4, 4, 0.2f), 3);
    GameObject* zone = Box("Zone", Vec3(0, 0, 1), Vec3(4, 4, 0.2f), 0);
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    struct Case {
        uint32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    // Along the ray stand Zone at z = 1, Wall3 at 3 and Wall0 at 5. Each case names the nearest
    // one its filters let through: layer 0 without triggers drops both Zone and Wall3, leaving
    // Wall0. Nothing is on layer 5, so that ray misses.
    const Case cases[] = {{Physics::AllLayers, QueryTriggerInteraction::Collide, "Zone"},
                          {Physics::AllLayers, QueryTriggerInteraction::Ignore, "Wall3"},
                          {1u << 0, QueryTriggerInteraction::Ignore, "Wall0"},
                          {1u << 3, QueryTriggerInteraction::Collide, "Wall3"},
                          {1u << 5, QueryTriggerInteraction::Collide, nullptr}};
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 20.0f, c.mask, c.triggers);
        EXPECT_EQ(got, c.expected != nullptr) << c.mask;
        if (got && c.expected) {
            EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
        }
    }
    std::array<Collider*, 8> buffer{};
    // The sphere spans z from 0.5 to 3.5, which takes in Zone and Wall3 but stops short of Wall0's
    // face at 4.9. Ignoring triggers leaves Wall3 alone.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vec3(0, 0, 2), 1.5f, buffer, Physics::AllLayers,
                                             QueryTriggerInteraction::Collide), 2);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vec3(0, 0, 2), 1.5f, buffer, Physics::AllLayers,
                                             QueryTriggerInteraction::Ignore), 1);
    EXPECT_EQ(buffer[0], near->GetComponent<Collider>());
    // The second argument holds half extents, so the box also spans z from 0.5 to 3.5. Layer 0
    // then leaves only Zone.
    EXPECT_EQ(Physics::OverlapBoxNonAlloc(Vec3(0, 0, 2), Vec3(1, 1, 1.5f), buffer, Quat(1, 0, 0, 0), 1u << 0,
                                          QueryTriggerInteraction::Collide), 1);
    // The static switch decides only for queries that ask for UseGlobal. The sphere at 1.3 reaches
    // back to 1.1, Zone's rear face, and no solid wall is near, so the answer depends on the
    // trigger alone. The switch is turned on again for the second check.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::CheckSphere(Vec3(0, 0, 1.3f), 0.2f, Physics::AllLayers, QueryTriggerInteraction::UseGlobal));
    Physics::SetQueriesHitTriggers(true);
    EXPECT_TRUE(Physics::CheckSphere(Vec3(0, 0, 1.3f), 0.2f, Physics::AllLayers, QueryTriggerInteraction::UseGlobal));
}

TEST_F(PhysicsTest, RaycastIntoABufferReportsAtMostItsSizeNearestFirst) {
    // Built from the farthest (z = 21) to the nearest (z = 2), so a result in creation order would
    // fail the nearest-first check.
    for (int i = 0; i < 20; ++i) Box("Slab", Vec3(0, 0, 2.0f + static_cast<float>(19 - i)), Vec3(2, 2, 0.1f));
    std::array<RaycastHit, 16> hits{};
    int n = Physics::RaycastNonAlloc(Vec3(0), Vec3(0, 0, 1), hits, 100.0f);
    ASSERT_EQ(n, 16);
    // The slabs are 0.1 thick, so the front faces stand at 1.95, 2.95 and so on. With 16 places
    // for 20 slabs, the nearest 16 must be the ones kept.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(hits[static_cast<size_t>(i)].distance, 1.95f + static_cast<float>(i), 0.02f);
    EXPECT_EQ(Physics::RaycastAll(Vec3(0), Vec3(0, 0, 1), 100.0f).size(), 20u);
    std::array<RaycastHit, 4> few{};
    // Within 4 units lie the faces at 1.95, 2.95 and 3.95; the next is at 4.95. The buffer still
    // has a free place, so its size is not what ends the list.
    EXPECT_EQ(Physics::RaycastNonAlloc(Vec3(0), Vec3(0, 0, 1), few, 4.0f), 3) << "the length limits the hits";
}

TEST_F(PhysicsTest, IgnoredPairsAndIgnoredLayersPassThroughEachOther) {
    GameObject* floor = Floor();
    GameObject* ghost = Box("Ghost", Vec3(0, 2, 0), Vec3(1), 0);
    GameObject* solid = Box("Solid", Vec3(3, 2, 0), Vec3(1), 0);
    GameObject* layered = Box("Layered", Vec3(-3, 2, 0), Vec3(1), 7);
    Body(ghost);
    Body(solid);
    Body(layered);
    Physics::IgnoreCollision(ghost->GetComponent<Collider>(), floor->GetComponent<Collider>());
    // Asked with the pair swround, as is the layer check below: ignoring holds in both directions.
    EXPECT_TRUE(Physics::GetIgnoreCollision(floor->GetComponent<Collider>(), ghost->GetComponent<Collider>()));
    Physics::IgnoreLayerCollision(7, 0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 7));
    EXPECT_EQ(Physics::CollisionMaskOf(7) & 1u, 0u);
    // 1.2 s of free fall is about 7 units, so a body that passes the floor ends near y = -5. Solid
    // is the control that must still land.
    Steps(60);
    EXPECT_LT(ghost->transform()->position().y, -2.0f);
    EXPECT_LT(layered->transform()->position().y, -2.0f);
    EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.05f);

    // Queries still see ignored pairs' colliders.
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, 1u << 0));
}

TEST_F(PhysicsTest, TriggerEnterAndExitEachFireOnce) {
    GameObject* zone = Box("Zone", Vec3(0, 0, 5), Vec3(2, 2, 2));
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    auto* zoneProbe = zone->AddComponent<ContactProbe>();
    GameObject* walker = scene().CreateObject("Walker");
    walker->AddComponent<CapsuleCollider>(0.3f, 1.6f);
    Rigidbody* rb = Body(walker);
    rb->SetIsKinematic(true);
    auto* walkerProbe = walker->AddComponent<ContactProbe>();
    // The walker moves 0.1 a step from z = 0 to 9.9. The zone spans 4 to 6 and the walker's radius
    // is 0.3, so they overlap from about 3.7 to 6.3: one way in, some 26 steps inside, one way
    // out.
    for (int i = 0; i < 100; ++i) {
        walker->transform()->SetPosition(Vec3(0, 0, 0.1f * static_cast<float>(i)));
        Steps(1);
    }
    EXPECT_EQ(zoneProbe->triggerEnter, 1);
    EXPECT_EQ(zoneProbe->triggerExit, 1);
    EXPECT_GT(zoneProbe->triggerStay, 10);
    // The zone has no Rigidbody and the walker has one, yet both sides must be told.
    EXPECT_EQ(walkerProbe->triggerEnter, 1);
    EXPECT_EQ(walkerProbe->triggerExit, 1);
    EXPECT_EQ(walkerProbe->enter, 0) << "a trigger raises no collision callbacks";
    EXPECT_EQ(zoneProbe->lastOther, walker->GetComponent<Collider>());
}

TEST_F(PhysicsTest, ChildCollidersFormOneCompoundBody) {
    Floor();
    GameObject* root = scene().CreateObject("Cart");
    root->transform()->SetPosition(Vec3(0, 2, 0));
    GameObject* left = scene().CreateObject("Left", root->transform());
    left->transform()->SetLocalPosition(Vec3(-1, 0, 0));
    left->AddComponent<BoxCollider>(Vec3(0.5f));
    GameObject* right = scene().CreateObject("Right", root->transform());
    right->transform()->SetLocalPosition(Vec3(1, 0, 0));
    auto* rightCollider = right->AddComponent<SphereCollider>(0.25f);
    // The body goes on the root after the child colliders exist; the root has no collider of its
    // own. The step below comes before the link is checked.
    Rigidbody* rb = Body(root);
    Steps(1);
    EXPECT_EQ(rightCollider->attachedRigidbody(), rb);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 10, 0), Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_EQ(hit.collider, rightCollider);
    EXPECT_EQ(hit.rigidbody, rb);
    // The hit names the child's collider but the transform of the body's root.
    EXPECT_EQ(hit.transform, root->transform());
    Steps(120);
    // The box's half height and the sphere's radius are both 0.25, so the cart rests level at that
    // height.
    EXPECT_NEAR(left->transform()->position().y, 0.25f, 0.05f);
    EXPECT_NEAR(right->transform()->position().x, 1.0f, 0.1f) << "children move with the body";
}

TEST_F(PhysicsTest, SweepsFindTheFirstWallAndReportStartingOverlaps) {
    Box("Wall", Vec3(0, 1, 5), Vec3(4, 2, 0.2f));
    Box("Post", Vec3(0, 1, 0), Vec3(0.2f, 2, 0.2f));
    RaycastHit hit;
    // Starts at z = 1, where the sphere's rear at 0.5 is clear of the post. It touches the wall's
    // face at 4.9 when its centre is at 4.4, hence 3.4.
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 1, 1), 0.5f, Vec3(0, 0, 1), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Wall");
    EXPECT_NEAR(hit.distance, 3.4f, 0.03f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
    std::array<RaycastHit, 8> hits{};
    // This capsule starts inside the post. The buffered cast reports that overlap at distance 0
    // and then the wall at 4.6.
    int n = Physics::CapsuleCastNonAlloc(Vec3(0, 0.4f, 0), Vec3(0, 1.6f, 0), 0.3f, Vec3(0, 0, 1), hits, 10.0f);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider->gameObject()->name(), "Post");
    EXPECT_FLOAT_EQ(hits[0].distance, 0.0f);
    EXPECT_NEAR(hits[1].distance, 5.0f - 0.1f - 0.3f, 0.03f);
    EXPECT_TRUE(Physics::CapsuleCast(Vec3(0, 0.4f, 0), Vec3(0, 1.6f, 0), 0.3f, Vec3(0, 0, 1), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Wall") << "the nearest sweep skips what it starts in";
    // Half extents of 0.5 give the box the same reach as the sphere above, and so the same 3.4.
    EXPECT_TRUE(Physics::BoxCast(Vec3(0, 1, 1), Vec3(0.5f), Vec3(0, 0, 1), hit, Quat(1, 0, 0, 0), 10.0f));
    EXPECT_NEAR(hit.distance, 3.4f, 0.03f);
}

TEST_F(PhysicsTest, MeshCollidersAnswerRaysFromTheirFrontSide) {
    GameObject* g = scene().CreateObject("Ramp");
    g->transform()->SetPosition(Vec3(0, 1, 0));
    // The index order makes both triangles of the flat square face up: the edges from corner 0 to
    // 2 and from 0 to 1 have a cross product along +y. Swapping two indices of a triangle would
    // turn its front side down.
    g->AddComponent<MeshCollider>(std::vector<Vec3>{{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}},
                                  std::vector<int>{0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.5f, 4, 0.5f), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vec3(0.5f, -2, 0.5f), Vec3(0, 1, 0), 10.0f)) << "back faces are not hit";
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirTransformAfterSync) {
    GameObject* door = Box("Door", Vec3(0, 0, 5), Vec3(2, 2, 0.2f));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 10.0f));
    door->transform()->SetPosition(Vec3(10, 0, 5));
    // Brings the moved transform into physics without running a step, so the query below sees the
    // new place.
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 10.0f));
    // Switching the collider off or on shows in the next query, with no step or sync between.
    door->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1), 10.0f)) << "a disabled collider is gone";
    door->GetComponent<Collider>()->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1), 10.0f));
}

TEST_F(PhysicsTest, PenetrationAndClosestPointOfShapes) {
    GameObject* wall = Box("Wall", Vec3(0, 1, 0), Vec3(2, 2, 2));
    GameObject* ball = scene().CreateObject("Ball");
    auto* sphere = ball->AddComponent<SphereCollider>(0.5f);
    Vec3 dir;
    float dist = 0.0f;
    // The poses come from the arguments, not from where the objects stand. The sphere's left edge
    // is at 1.3 - 0.5 = 0.8 and the wall's face at 1, so they overlap by 0.2, and dir is the way
    // to push the first shape out.
    ASSERT_TRUE(Physics::ComputePenetration(sphere, Vec3(1.3f, 1, 0), Quat(1, 0, 0, 0), wall->GetComponent<Collider>(),
                                            Vec3(0, 1, 0), Quat(1, 0, 0, 0), dir, dist));
    EXPECT_NEAR(dir.x, 1.0f, 1e-3f);
    EXPECT_NEAR(dist, 0.2f, 0.01f);
    EXPECT_FALSE(Physics::ComputePenetration(sphere, Vec3(3, 1, 0), Quat(1, 0, 0, 0), wall->GetComponent<Collider>(),
                                             Vec3(0, 1, 0), Quat(1, 0, 0, 0), dir, dist));
    Collider* box = wall->GetComponent<Collider>();
    EXPECT_NEAR(glm::distance(box->ClosestPoint(Vec3(5, 1, 0)), Vec3(1, 1, 0)), 0.0f, 1e-5f);
    // A point inside the box comes back unchanged; one outside is brought to the nearest face, as
    // above.
    EXPECT_EQ(box->ClosestPoint(Vec3(0.5f, 1, 0)), Vec3(0.5f, 1, 0));
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.y, 1.0f, 1e-5f);
    // Extents are half the size: 1 for a box 2 wide.
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, GravityIsReadEveryStepAndTimeScaleZeroStopsPhysics) {
    GameObject* g = Box("Body", Vec3(0, 10, 0), Vec3(1));
    Rigidbody* rb = Body(g);
    // One step under the default gravity leaves y at about -0.196. The new gravity has no y part,
    // so that value must stay while z falls to about -2 in ten steps.
    Steps(1);
    Engine::SetGravity(Vec3(0, 0, -10));
    Steps(10);
    EXPECT_LT(rb->velocity().z, -1.5f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 0.01f);
    Time::SetTimeScale(0.0f);
    Vec3 at = g->transform()->position();
    Steps(10);
    EXPECT_EQ(g->transform()->position(), at);
    Time::SetTimeScale(1.0f);
}

// Bounds are refreshed only for what moves: whatever way a collider comes to stand elsewhere after
// the world has settled, queries and contacts find it where it now stands.
TEST_F(PhysicsTest, CollidersMovedAfterTheWorldSettledAreFoundWhereTheyNowStand) {
    Floor();
    GameObject* rack = scene().CreateObject("Rack");
    rack->transform()->SetPosition(Vec3(0, 1, 5));
    GameObject* shelf = Box("Shelf", Vec3(0), Vec3(2, 0.2f, 2));
    // The shelf keeps its local position of zero, so it stands where the rack is. Later it is
    // moved without its own transform being written.
    shelf->transform()->SetParent(rack->transform(), false);
    GameObject* crate = Box("Crate", Vec3(-5, 0.25f, 0), Vec3(0.5f));
    GameObject* lid = Box("Lid", Vec3(0), Vec3(0.4f, 0.1f, 0.4f));
    lid->transform()->SetParent(crate->transform(), false);
    lid->transform()->SetLocalPosition(Vec3(0, 0.3f, 0));
    Rigidbody* rb = Body(crate);
    Steps(250);
    // The point is to move parts of a body that has gone to sleep, so the test stops here if it is
    // still awake.
    ASSERT_TRUE(rb->IsSleeping());
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 5), Vec3(0, -1, 0), 10.0f, 1u << 0));

    rack->transform()->SetPosition(Vec3(8, 1, 5)); // moved through its parent only
    lid->transform()->SetLocalPosition(Vec3(3, 0.3f, 0)); // a part slid along its sleeping body
    Steps(2);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 5), Vec3(0, -1, 0), hit, 3.5f)) << "the shelf's old place is empty";
    ASSERT_TRUE(Physics::Raycast(Vec3(8, 5, 5), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), shelf);
    // The crate stands at x = -5 and the lid was slid 3 along it, so the lid is now above x = -2.
    ASSERT_TRUE(Physics::Raycast(Vec3(-2, 5, 0), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), lid);

    shelf->SetLayer(4); // a layer change after the world settled
    // The floor is also on layer 0 and lies below, so a hit is allowed as long as it is not the
    // shelf.
    EXPECT_FALSE(Physics::Raycast(Vec3(8, 5, 5), Vec3(0, -1, 0), hit, 10.0f, 1u << 0) &&
                 hit.collider->gameObject() == shelf);
    ASSERT_TRUE(Physics::Raycast(Vec3(8, 5, 5), Vec3(0, -1, 0), hit, 10.0f, 1u << 4));
    EXPECT_EQ(hit.collider->gameObject(), shelf);

    // A static box moved onto a falling body's path stops it.
    GameObject* ball = scene().CreateObject("Ball");
    ball->transform()->SetPosition(Vec3(8, 4, 5));
    ball->AddComponent<SphereCollider>(0.2f);
    Body(ball);
    Steps(100);
    // The shelf's top is at 1 + 0.1 and the ball's radius is 0.2, which gives 1.3.
    EXPECT_NEAR(ball->transform()->position().y, 1.3f, 0.05f) << "resting on the moved shelf";
}

// Re-filing a body in the simulation (an ignored pair, a changed layer matrix, a new mass) must not
// cost it its gravity.
TEST_F(PhysicsTest, ABodyReFiledInMidFallKeepsFalling) {
    // Each change takes the same three arguments and uses what it needs. The layer pair 3 and 4 is
    // not used by either box, so that case alters the matrix without concerning the body's own
    // contacts.
    const std::function<void(Collider*, Collider*, Rigidbody*)> changes[] = {
        [](Collider* a, Collider* b, Rigidbody*) { Physics::IgnoreCollision(a, b); },
        [](Collider*, Collider*, Rigidbody*) { Physics::IgnoreLayerCollision(3, 4); },
        [](Collider*, Collider*, Rigidbody* rb) { rb->SetMass(5.0f); },
    };
    int index = 0;
    for (const auto& change : changes) {
        // Each round gets its own column 10 units along, as earlier bodies are not destroyed. The
        // index has already moved on when the message prints it, so changes are numbered from 1.
        float x = 10.0f * static_cast<float>(index++);
        GameObject* g = Box("Body", Vec3(x, 20, 0), Vec3(1));
        // The other box is 25 units below and the body falls less than half a unit in these 15
        // steps, so no contact disturbs the speed.
        GameObject* other = Box("Other", Vec3(x, -5, 0), Vec3(1));
        Rigidbody* rb = Body(g);
        Steps(5);
        change(g->GetComponent<Collider>(), other->GetComponent<Collider>(), rb);
        // Taken after the change, so the difference is what gravity adds in the next ten steps:
        // 9.81 * 0.2, about 1.96. The new mass must make no difference to it.
        float before = rb->velocity().y;
        Steps(10);
        EXPECT_NEAR(rb->velocity().y - before, -9.81f * 0.2f, 0.05f) << "change " << index;
    }
}
