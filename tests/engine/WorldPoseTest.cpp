// The world pose a transform keeps between changes, and the collider layers physics keeps for a
// subtree: each must follow every change above it exactly as a fresh computation would.
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include <gtest/gtest.h>
#include <functional>

using namespace engine;

namespace {

// The world matrix composed along the chain of parents, with nothing kept.
Mat4 Composed(const Transform* t) {
    // Scale acts on a point first, then rotation, then translation. The product has to be built in
    // this order because ExpectFresh compares the matrices with exact equality, not within a
    // tolerance.
    Mat4 local = glm::translate(Mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                 glm::scale(Mat4(1.0f), t->localScale());
    // The parent's matrix goes on the left. The recursion ends at a root, whose local matrix is
    // already its world matrix.
    return t->Parent() ? Composed(t->Parent()) * local : local;
}

// Built from quaternions alone rather than taken out of the composed matrix, so middle's uneven
// scale of (2, 0.5, 1) cannot enter the expected rotation.
Quat ComposedRotation(const Transform* t) {
    return t->Parent() ? ComposedRotation(t->Parent()) * t->localRotation() : t->localRotation();
}

// The scene holds one chain, top > middle > leaf, and a second root, other, for middle to move to.
// Changes are made at any level, while the pose is checked at the leaf, the place furthest from
// them.
class WorldPoseTest : public testing::Test {
public:
    void SetUp() override {
        engine.RegisterScene(0, "Poses", [](Scene&) {});
        engine.LoadSceneNow(0);
        Scene& s = *engine.scene();
        top = s.CreateObject("top")->transform();
        middle = s.CreateObject("middle", top)->transform();
        leaf = s.CreateObject("leaf", middle)->transform();
        other = s.CreateObject("other")->transform();
        top->SetLocalPosition(Vec3(1, 2, 3));
        middle->SetLocalEulerAngles(Vec3(10, 20, 30));
        leaf->SetLocalPosition(Vec3(0.5f, 0, -1));
        other->SetLocalPosition(Vec3(-4, 0, 0));
    }
    void ExpectFresh() const {
        const Mat4 m = Composed(leaf);
        EXPECT_EQ(leaf->LocalToWorld(), m);
        EXPECT_EQ(leaf->position(), Vec3(Composed(middle) * Vec4(leaf->localPosition(), 1.0f)));
        EXPECT_EQ(leaf->rotation(), ComposedRotation(leaf));
    }
    Engine engine;
    Transform *top = nullptr, *middle = nullptr, *leaf = nullptr, *other = nullptr;
};

// The steps build on each other: each starts from the hierarchy the one before left. Moving other
// reaches the leaf only because the previous step put middle under it, so the order matters.
TEST_F(WorldPoseTest, FollowsEveryChangeAboveIt) {
    struct Step {
        const char* what;
        std::function<void(WorldPoseTest&)> change;
    };
    const Step steps[] = {
        {"top moves", [](WorldPoseTest& t) { t.top->SetLocalPosition(Vec3(7, -2, 0.25f)); }},
        {"top turns", [](WorldPoseTest& t) { t.top->SetLocalEulerAngles(Vec3(0, 90, 0)); }},
        {"middle scales", [](WorldPoseTest& t) { t.middle->SetLocalScale(Vec3(2, 0.5f, 1)); }},
        {"leaf set in world space", [](WorldPoseTest& t) { t.leaf->SetPosition(Vec3(3, 3, 3)); }},
        {"middle moves to another parent", [](WorldPoseTest& t) { t.middle->SetParent(t.other, false); }},
        {"the new parent moves", [](WorldPoseTest& t) { t.other->SetLocalPosition(Vec3(0, 9, 0)); }},
        {"middle back to the root", [](WorldPoseTest& t) { t.middle->SetParent(nullptr, true); }},
    };
    ExpectFresh();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        (void)leaf->position(); // the pose is kept from here on
        step.change(*this);
        ExpectFresh();
    }
}

// The answer is a mask with one bit per layer: layer 3 gives 8, layer 5 gives 32. Each query also
// sets up the next check, since the following change has to outdate the answer just given.
TEST_F(WorldPoseTest, ColliderLayersFollowLayersParentsAndColliders) {
    PhysicsWorld& world = engine.scene()->System<PhysicsWorld>();
    leaf->gameObject()->SetLayer(3);
    leaf->gameObject()->AddComponent<BoxCollider>(Vec3(1.0f));
    EXPECT_EQ(world.ColliderLayersUnder(top), 1u << 3);
    leaf->gameObject()->SetLayer(5);
    EXPECT_EQ(world.ColliderLayersUnder(top), 1u << 5);
    middle->SetParent(other, true);
    EXPECT_EQ(world.ColliderLayersUnder(top), 0u);
    EXPECT_EQ(world.ColliderLayersUnder(other), 1u << 5);
    GameObject* extra = engine.scene()->CreateObject("extra", other);
    extra->SetLayer(7);
    extra->AddComponent<BoxCollider>(Vec3(1.0f));
    // Colliders from separate branches are joined: 32 for the leaf's layer 5 and 128 for layer 7
    // make 160.
    EXPECT_EQ(world.ColliderLayersUnder(other), (1u << 5) | (1u << 7));
}

} // namespace
