/*
 * Pins down the arithmetic behind player input and movement with plain values, without a scene or
 * a physics world. The input rules turn raw axes, stored sensitivity and view angles into bounded
 * values; the movement rules turn these into accelerations, step heights, knock-down times and
 * pushes. Most expected numbers can be worked out by hand, so a changed constant shows up here
 * directly.
 */
#include "game/player/PlayerInputRules.h"
#include "game/player/PlayerMovementRules.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace game;
using engine::Vec2;
using engine::Vec3;

TEST(PlayerInputRules, MoveInputIsLimitedToLengthOne) {
    // (1, 1) has length 1.41 and is scaled to about (0.71, 0.71), so walking diagonally is no
    // faster than walking straight.
    Vec2 diagonal = PlayerInputRules::ClampMove(Vec2(1.0f, 1.0f));
    EXPECT_NEAR(glm::length(diagonal), 1.0f, 1e-6f);
    EXPECT_NEAR(diagonal.x, diagonal.y, 1e-6f);
    // Length 0.5 is already within the limit and must stay as it is; normalising it would turn a
    // half-pushed stick into full speed.
    Vec2 stick = PlayerInputRules::ClampMove(Vec2(0.3f, 0.4f));
    EXPECT_FLOAT_EQ(stick.x, 0.3f);
    EXPECT_FLOAT_EQ(stick.y, 0.4f);
}

// Finite values are limited to 1 to 5 and rounded to a whole number, with halves going to the even
// neighbour: 2.5 gives 2 but 3.5 gives 4. NaN and both infinities give the default of 3, so an
// infinite value does not end up at the limit of 5.
TEST(PlayerInputRules, StoredSensitivityIsClampedAndRoundedHalfToEven) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float stored;
        float expected;
    } cases[] = {{3.0f, 3.0f}, {1.0f, 1.0f}, {5.0f, 5.0f}, {nan, 3.0f}, {inf, 3.0f}, {-inf, 3.0f},
                 {0.0f, 1.0f}, {7.2f, 5.0f}, {-3.0f, 1.0f}, {1.5f, 2.0f}, {2.5f, 2.0f}, {3.5f, 4.0f},
                 {4.5f, 4.0f}, {2.49f, 2.0f}, {2.51f, 3.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(PlayerInputRules::NormalizeSensitivity(c.stored), c.expected) << "stored " << c.stored;
}

TEST(PlayerInputRules, PitchIsClampedAndYawWrapsWithoutAJump) {
    // The pitch input is subtracted: 60 - (-30) = 90, which is held at 70.
    EXPECT_FLOAT_EQ(PlayerInputRules::NextPitch(60.0f, -30.0f), 70.0f);
    EXPECT_FLOAT_EQ(PlayerInputRules::NextPitch(-60.0f, 30.0f), -70.0f);
    EXPECT_FLOAT_EQ(PlayerInputRules::NextPitch(10.0f, 5.0f), 5.0f);
    // The yaw input is added and the sum wrapped: 179 + 2 = 181 becomes -179.
    EXPECT_NEAR(PlayerInputRules::NextYaw(179.0f, 2.0f), -179.0f, 1e-4f);
    EXPECT_NEAR(PlayerInputRules::NextYaw(-179.0f, -2.0f), 179.0f, 1e-4f);
    EXPECT_NEAR(PlayerInputRules::WrapAngle(350.0f), -10.0f, 1e-4f);
    EXPECT_NEAR(PlayerInputRules::WrapAngle(-370.0f), -10.0f, 1e-4f);
    // 180 itself stays positive, so the wrapped range includes +180.
    EXPECT_NEAR(PlayerInputRules::WrapAngle(180.0f), 180.0f, 1e-4f);
}

TEST(PlayerMovementRules, WishDirectionFollowsTheViewYaw) {
    for (float yaw : {0.0f, 37.0f, 90.0f, -135.0f}) {
        // Input x goes sideways and input y forward along z, then both turn with the yaw. At 90
        // degrees (0.4, 0.9) becomes x 0.9 and z -0.4.
        Vec3 expected = engine::VecMath::Euler(0.0f, yaw, 0.0f) * Vec3(0.4f, 0.0f, 0.9f);
        Vec3 got = PlayerMovementRules::WishDirection(Vec2(0.4f, 0.9f), yaw);
        EXPECT_NEAR(got.x, expected.x, 1e-5f) << yaw;
        EXPECT_NEAR(got.y, 0.0f, 1e-6f) << yaw;
        EXPECT_NEAR(got.z, expected.z, 1e-5f) << yaw;
    }
}

TEST(PlayerMovementRules, RunnerAimsHigherButTheSpeedCutUsesTheBaseSpeed) {
    // The Runner factor is 1.3, so 7 becomes 9.1.
    float speed = PlayerMovementRules::TargetSpeed(7.0f, true);
    EXPECT_FLOAT_EQ(speed, 9.1f);
    EXPECT_FLOAT_EQ(PlayerMovementRules::TargetSpeed(7.0f, false), 7.0f);
    // Standing still the force aims at the Runner speed...
    Vec3 a = PlayerMovementRules::WalkAcceleration(Vec3(0, 0, 2), speed, Vec3(0.0f), true);
    // The wish vector has length 2 but only its direction counts. The acceleration is ten times
    // the missing speed, 10 * 9.1 = 91, and not twice that.
    EXPECT_FLOAT_EQ(a.z, 91.0f);
    // ...yet a body already faster than the base speed is cut back to exactly 7 m/s.
    Vec3 cut = PlayerMovementRules::SpeedCut(Vec3(6.0f, -3.0f, 6.0f), 7.0f);
    // The horizontal speed of 8.49 is scaled down to 7, about 4.95 on each axis. The falling speed
    // is left out of the cut, so it never slows a fall.
    EXPECT_NEAR(std::hypot(cut.x, cut.z), 7.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cut.y, -3.0f);
    EXPECT_NEAR(cut.x, cut.z, 1e-6f);
    Vec3 slow(3.0f, 1.0f, 2.0f);
    EXPECT_EQ(PlayerMovementRules::SpeedCut(slow, 7.0f), slow);
    // No input brakes the horizontal velocity.
    Vec3 brake = PlayerMovementRules::WalkAcceleration(Vec3(0.0f), speed, Vec3(4.0f, 0.0f, -2.0f), true);
    // With no wish the target velocity is zero, and the same factor of ten gives 10 * (0 - 4) =
    // -40.
    EXPECT_FLOAT_EQ(brake.x, -40.0f);
    EXPECT_FLOAT_EQ(brake.z, 20.0f);
}

TEST(PlayerMovementRules, StepRiseDecisions) {
    using Probe = PlayerMovementRules::StepProbe;
    // The defaults describe a plain step: an upright face at foot height, nothing higher up, and a
    // level top. Each row then changes what it is about.
    auto step = [](float top, float lowNormalY = 0.0f, bool high = false, float downNormalY = 1.0f) {
        Probe p;
        p.lowHit = true;
        p.lowNormalY = lowNormalY;
        p.highHit = high;
        p.downHit = true;
        p.downNormalY = downNormalY;
        p.downPointY = top;
        return p;
    };
    // The height limit is inclusive, so 0.35 climbs and 0.36 does not. A face normal of 0.8
    // upwards is a slope to be walked, not a step, and a top with a normal of 0.5 is tilted by 60
    // degrees and too steep to stand on.
    struct Case {
        const char* what;
        Probe probe;
        bool climbs;
    } cases[] = {
        {"a 0.35 m step", step(0.35f), true},
        {"a 0.2 m step", step(0.2f), true},
        {"a 0.36 m step", step(0.36f), false},
        {"a wall above the foot", step(0.2f, 0.0f, true), false},
        {"a walkable slope", step(0.2f, 0.8f), false},
        {"a steep top", step(0.2f, 0.0f, false, 0.5f), false},
        {"no rise", step(0.0f), false},
        {"no obstacle", Probe{}, false},
    };
    for (const Case& c : cases) {
        float r = PlayerMovementRules::StepRise(c.probe, 0.0f, 0.35f);
        // Zero means "do not climb", so callers can test the result alone.
        EXPECT_EQ(r > 0.0f, c.climbs) << c.what;
        if (c.climbs) {
            // The lift is slightly more than the step, 0.375 m for 0.35 m, which leaves the body
            // just clear of the edge.
            EXPECT_NEAR(r, c.probe.downPointY + 0.025f, 1e-6f) << c.what;
        }
    }
}

TEST(PlayerMovementRules, KnockDownDurationsAndPushImpulse) {
    EXPECT_FLOAT_EQ(PlayerMovementRules::ImpactDuration(false), 2.0f);
    // The flag shortens both durations by the same factor: 2 / 1.4 = 1.43 s and 1.5 / 1.4 = 1.07
    // s.
    EXPECT_NEAR(PlayerMovementRules::ImpactDuration(true), 1.4285715f, 1e-6f);
    EXPECT_FLOAT_EQ(PlayerMovementRules::PushDuration(false), 1.5f);
    EXPECT_NEAR(PlayerMovementRules::PushDuration(true), 1.0714285f, 1e-6f);
    // The impulse points from the second position to the first, and the pull flag turns it round.
    // In these two cases the push is three times as strong as the pull.
    Vec3 push = PlayerMovementRules::PushImpulse(Vec3(0, 0, 3), Vec3(0.0f), false, 0.02f);
    EXPECT_NEAR(push.z, 2.4f, 1e-5f);
    Vec3 pull = PlayerMovementRules::PushImpulse(Vec3(0, 3, 0), Vec3(0.0f), true, 0.02f);
    EXPECT_NEAR(pull.y, -0.8f, 1e-5f);
    // Two bodies at the same spot have no direction between them; the result has to be zero rather
    // than NaN from dividing by a zero length.
    EXPECT_EQ(PlayerMovementRules::PushImpulse(Vec3(1.0f), Vec3(1.0f), false, 0.02f), Vec3(0.0f));
}

TEST(PlayerMovementRules, StandingUpFromAChairNeedsAStrongInputAfterAMoment) {
    // Both conditions must hold: an input of length 0.5 is too weak even after 5 s, and a full
    // input after 0.3 s comes too early.
    EXPECT_FALSE(PlayerMovementRules::StandsUpFromChair(Vec2(0.3f, 0.4f), 5.0f));
    EXPECT_FALSE(PlayerMovementRules::StandsUpFromChair(Vec2(0.0f, 1.0f), 0.3f));
    EXPECT_TRUE(PlayerMovementRules::StandsUpFromChair(Vec2(0.0f, 1.0f), 0.5f));
}

TEST(PlayerMovementRules, CrashViewKeepsAtMostTwentyDegreesOfPitchAndNoRoll) {
    Vec3 down = PlayerMovementRules::CrashViewAngles(Vec3(60.0f, 90.0f, 15.0f));
    EXPECT_FLOAT_EQ(down.x, 20.0f);
    EXPECT_FLOAT_EQ(down.y, 90.0f);
    EXPECT_FLOAT_EQ(down.z, 0.0f);
    // 300 degrees means 60 degrees upwards, so it is wrapped to -60 first and then held at -20.
    // Limiting it without the wrap would give +20 and tip the view down.
    EXPECT_FLOAT_EQ(PlayerMovementRules::CrashViewAngles(Vec3(300.0f, 0.0f, 0.0f)).x, -20.0f);
    EXPECT_FLOAT_EQ(PlayerMovementRules::CrashViewAngles(Vec3(10.0f, 0.0f, 0.0f)).x, 10.0f);
}
