/*
 * Tests camera shake at two levels: a single shake instance stepped through its fade states, and
 * the component on a camera's parent that sums running shakes into offsets. Time is passed in by
 * hand, so fades can be checked at exact fractions. The offsets reach the view through RenderPose
 * and leave the camera's transform alone. The last test feeds in NaN, infinite and huge values and
 * expects a finite pose throughout.
 */
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace engine;

namespace {

using State = CameraShakeInstance::State;

TEST(CameraShakeInstanceTest, OneOffFadesInThenOutAndEnds) {
    Random::InitState(3);
    auto s = CameraShakeInstance::OneOff(10, 10, 0.2f, 0.5f);
    EXPECT_EQ(s.CurrentState(), State::FadingIn);
    s.UpdateShake(0.1f);
    // 0.1 of the 0.2 second fade-in gives a strength of one half; the next 0.1 completes it and
    // the fade-out begins.
    EXPECT_NEAR(s.Fade(), 0.5f, 1e-5f);
    s.UpdateShake(0.1f);
    EXPECT_EQ(s.CurrentState(), State::FadingOut);
    s.UpdateShake(0.25f);
    EXPECT_NEAR(s.Fade(), 0.5f, 1e-5f);
    // A quarter of a second of the fade-out is left, so 0.3 runs past its end. After that, updates
    // give no movement.
    s.UpdateShake(0.3f);
    EXPECT_EQ(s.CurrentState(), State::Inactive);
    EXPECT_EQ(s.UpdateShake(0.1f), Vec3(0.0f));
}

TEST(CameraShakeInstanceTest, OneOffWithoutFadeInStartsAtFullStrength) {
    auto s = CameraShakeInstance::OneOff(30, 10, 0.0f, 1.0f);
    // With no fade-in there is no step to wait for: the shake is at full strength and already
    // fading out before the first update.
    EXPECT_EQ(s.Fade(), 1.0f);
    EXPECT_EQ(s.CurrentState(), State::FadingOut);
}

TEST(CameraShakeInstanceTest, SustainedHoldsUntilFadedOutAndScalesItsMagnitude) {
    auto s = CameraShakeInstance::Sustained(1, 10, 0.1f);
    // Five seconds, far beyond the 0.1 second fade-in, show that it does not end by itself.
    for (int i = 0; i < 100; ++i) s.UpdateShake(0.05f);
    EXPECT_EQ(s.CurrentState(), State::Sustained);
    float peak = 0.0f;
    for (int i = 0; i < 100; ++i) peak = std::max(peak, std::fabs(s.UpdateShake(0.01f).x));
    // At full fade and scale 1 the movement on an axis stays within the magnitude, here 1.
    EXPECT_LE(peak, 1.0f);
    s.ScaleMagnitude = 0.0f;
    // Scaling to zero stills the output without ending the shake; it still has to be faded out.
    EXPECT_EQ(s.UpdateShake(0.01f), Vec3(0.0f));
    s.StartFadeOut(0.5f);
    EXPECT_EQ(s.CurrentState(), State::FadingOut);
    s.UpdateShake(0.5f);
    EXPECT_EQ(s.CurrentState(), State::Inactive);
}

TEST(CameraShakeInstanceTest, SameSeedGivesTheSameShake) {
    auto run = [] {
        // Seeded before the shake is made, so both runs draw the same random numbers from the
        // shared generator.
        Random::InitState(42);
        auto s = CameraShakeInstance::OneOff(15, 10, 0.0f, 1.0f);
        Vec3 sum(0.0f);
        for (int i = 0; i < 30; ++i) sum += s.UpdateShake(1.0f / 60.0f);
        return sum;
    };
    Vec3 a = run(), b = run();
    EXPECT_EQ(a, b);
    // Without this, two shakes that never moved would also count as equal.
    EXPECT_GT(glm::length(a), 0.0f);
}

// The shaker sits on the holder and the camera on its child, so the camera has to pick up the
// shake from its parent.
class ShakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<Scene>("Test", 0);
        holder = scene->CreateObject("CamHolder");
        shaker = holder->AddComponent<CameraShake>();
        GameObject* camObj = scene->CreateObject("Main Camera", holder->transform());
        cam = camObj->AddComponent<Camera>();
    }
    std::unique_ptr<Scene> scene;
    GameObject* holder = nullptr;
    CameraShake* shaker = nullptr;
    Camera* cam = nullptr;
};

TEST_F(ShakerTest, ShakeMovesTheRenderPoseButNotTheTransform) {
    shaker->ShakeOnce(30, 10, 0, 1);
    shaker->Step(0.05f);
    Vec3 p;
    Quat r;
    cam->RenderPose(p, r);
    EXPECT_EQ(cam->transform()->position(), Vec3(0.0f));
    // Position and angle are added, so a shake in either one is enough.
    EXPECT_GT(glm::length(p) + VecMath::Angle(r, Quat(1, 0, 0, 0)), 1e-4f);
    // Rotation stays within magnitude × influence on each axis.
    Vec3 off = shaker->RotationOffset();
    EXPECT_LE(std::fabs(off.x), 30 * shaker->defaultRotationInfluence.x + 1e-4f);
}

TEST_F(ShakerTest, StopAllAtOnceLeavesTheViewSteady) {
    // The handle stays valid after StopAll has emptied the list, which lets the test read the
    // final state from it.
    auto sustained = shaker->StartShake(1, 10, 0.1f);
    shaker->ShakeOnce(15, 10, 0, 1);
    shaker->Step(0.2f);
    // Without a time the shakes are dropped during the call, with no Step needed.
    shaker->StopAll();
    EXPECT_TRUE(shaker->Shakes().empty());
    EXPECT_EQ(sustained->CurrentState(), State::Inactive);
    Vec3 p;
    Quat r;
    cam->RenderPose(p, r);
    EXPECT_EQ(p, Vec3(0.0f));
    EXPECT_NEAR(VecMath::Angle(r, Quat(1, 0, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(ShakerTest, StopAllWithFadeLetsShakesDieOutAndDropsThem) {
    shaker->StartShake(1, 10, 0.0f);
    shaker->StopAll(0.5f);
    shaker->Step(0.25f);
    EXPECT_EQ(shaker->Shakes().size(), 1u);
    // 0.25 and 0.3 together pass the 0.5 second fade, and the step that ends a shake also removes
    // it from the list.
    shaker->Step(0.3f);
    EXPECT_TRUE(shaker->Shakes().empty());
    EXPECT_EQ(shaker->PositionOffset(), Vec3(0.0f));
}

TEST_F(ShakerTest, DisabledShakerDoesNotMoveTheView) {
    shaker->ShakeOnce(30, 10, 0, 1);
    shaker->Step(0.05f);
    shaker->SetEnabled(false);
    Vec3 p;
    Quat r;
    cam->RenderPose(p, r);
    // The shake was stepped before the component was disabled, so its offset must be ignored by
    // the camera, not merely stop changing.
    EXPECT_EQ(p, Vec3(0.0f));
}

TEST_F(ShakerTest, NonFiniteValuesNeverReachTheCameraPose) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils one value and keeps the others ordinary, so a failure points at one
    // parameter.
    struct Case {
        float magnitude, roughness, fadeIn, fadeOut;
    } cases[] = {
        {nan, 10, 0, 1}, {inf, 10, 0, 1}, {30, nan, 0, 1}, {30, inf, 0, 1},
        {30, 1e30f, 0, 1}, {30, 10, nan, 1}, {30, 10, inf, 1}, {30, 10, 0, nan},
    };
    auto finite = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.magnitude << " " << c.roughness << " " << c.fadeIn << " " << c.fadeOut);
        // Clears the shakes of the previous row so they cannot affect this one.
        shaker->StopAll();
        shaker->ShakeOnce(c.magnitude, c.roughness, c.fadeIn, c.fadeOut);
        shaker->StartShake(c.magnitude, c.roughness, c.fadeIn);
        // Several steps, since a bad value may show only after it has been carried into the next
        // update.
        for (int i = 0; i < 5; ++i) {
            shaker->Step(0.05f);
            Vec3 p;
            Quat r;
            cam->RenderPose(p, r);
            ASSERT_TRUE(finite(p));
            ASSERT_TRUE(std::isfinite(r.w) && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
        }
    }
    // A running shake rescaled to a bad value, or with a bad influence, drops out; good ones stay.
    shaker->StopAll();
    auto good = shaker->StartShake(30, 10, 0);
    auto bad = shaker->StartShake(30, 10, 0);
    bad->ScaleMagnitude = nan;
    auto badInfluence = shaker->StartShake(30, 10, 0);
    // The influence is set on a running shake, past any check made when it started, so Step must
    // catch it.
    badInfluence->PositionInfluence = Vec3(inf);
    bad->StartFadeOut(nan);
    shaker->Step(0.05f);
    EXPECT_TRUE(finite(shaker->PositionOffset()));
    EXPECT_TRUE(finite(shaker->RotationOffset()));
    // The good shake must still be felt, so dropping everything would not pass.
    EXPECT_GT(glm::length(shaker->RotationOffset()), 0.0f);
    EXPECT_EQ(bad->CurrentState(), State::Inactive);
    // An infinite fade would never finish, so it counts as stopping at once: the list is empty
    // without another Step.
    shaker->StopAll(inf);
    EXPECT_TRUE(shaker->Shakes().empty());
    EXPECT_EQ(good->CurrentState(), State::Inactive);
}

} // namespace
