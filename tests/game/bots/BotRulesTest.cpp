/*
 * Checks the rules by which bots steer, patrol and time their work, called as plain functions
 * without a scene or engine. Where a length would vary by chance, the caller passes in a fraction
 * from 0 to 1, so both ends of a range can be tested exactly.
 */
#include "game/bots/BotRules.h"
#include <gtest/gtest.h>

using game::BotRules;
using engine::Vec2;

// Only the signs of the offsets count, not their size: 2 and 5 to the right give the same answer.
// The sideways push has the full strength of 0.55 and the vertical one 0.4 of it, 0.22, both
// pointing away from the threat.
TEST(BotRules, PilotDodgesTheNearestThreatAwayFromItsSideAndHeight) {
    struct Case {
        float right, up;
        Vec2 expected;
    } cases[] = {
        {2.0f, 3.0f, {-0.55f, -0.22f}},  // right and above
        {0.0f, 3.0f, {-0.55f, -0.22f}},  // on the axis counts as right
        {-2.0f, 3.0f, {0.55f, -0.22f}},  // left and above
        {-2.0f, 0.0f, {0.55f, 0.22f}},   // level counts as below
        {5.0f, -1.0f, {-0.55f, 0.22f}},  // right and below
    };
    for (const Case& c : cases) {
        const Vec2 got = BotRules::DodgeThreat(0.55f, c.right, c.up);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.right << ", " << c.up;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.right << ", " << c.up;
    }
}

TEST(BotRules, WingIcePullsTowardsTheIcedSideWithinLimits) {
    struct Case {
        std::vector<bool> ice;
        float x, expected;
    } cases[] = {
        {{true, false, false, false}, 0.1f, 0.7f},    // left only: + 0.6
        {{false, true, false, false}, 0.3f, 0.75f},   // clamped
        {{false, false, true, true}, -0.1f, -0.7f},   // right only: − 0.6
        {{true, false, true, false}, 0.2f, 0.2f},     // both wings cancel
        {{true, true, true, true}, 0.9f, 0.75f},      // cancelled, still clamped
        {{false, false, false, false}, -0.55f, -0.55f},
        {{true, true, true}, 0.9f, 0.9f},             // fewer than four slots: untouched
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(BotRules::ApplyIce(c.x, c.ice), c.expected) << c.x;
}

TEST(BotRules, IdlePilotWandersGently) {
    for (float t : {0.0f, 3.0f, 40.0f}) {
        const Vec2 w = BotRules::IdleWander(t, 7);
        EXPECT_LE(std::abs(w.x), 0.08f);
        EXPECT_LE(std::abs(w.y), 0.04f);
    }
    // With time and seed both zero the sideways wander starts from the centre.
    EXPECT_FLOAT_EQ(BotRules::IdleWander(0.0f, 0).x, 0.0f);
}

TEST(BotRules, PatrolWalksCyclicallyAndKeepsInsideTheCabinInFlight) {
    EXPECT_EQ(BotRules::PatrolIndex(5, 0, 7), 5);
    // The index wraps at the number of points: 5 + 2 = 7 returns to 0.
    EXPECT_EQ(BotRules::PatrolIndex(5, 2, 7), 0);
    EXPECT_EQ(BotRules::PatrolIndex(0, 6, 7), 6);
    // Cabin point at z = 4.5: during a flight nothing behind z = 0.5.
    struct Case {
        bool flying;
        float z;
        bool allowed;
    } cases[] = {{true, 0.4f, false}, {true, 0.5f, true}, {true, 20.0f, true}, {false, -7.0f, true}};
    // The limit lies 4 behind the cabin point and is itself allowed, so 0.5 passes and 0.4 does
    // not. On the ground even -7 is accepted.
    for (const Case& c : cases) EXPECT_EQ(BotRules::PatrolPointAllowed(c.flying, c.z, 4.5f), c.allowed) << c.z;
}

// The fraction picks a place between minimum and maximum, and the limits are applied as well: -2
// at fraction 0 is raised to 0, and a shift of 0.5 is raised to 1.
TEST(BotRules, WatchAndShiftLengthsStayInTheirRanges) {
    EXPECT_FLOAT_EQ(BotRules::ObservationSeconds({3, 5}, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(BotRules::ObservationSeconds({3, 5}, 1.0f), 5.0f);
    EXPECT_FLOAT_EQ(BotRules::ObservationSeconds({-2, 1}, 0.0f), 0.0f) << "never a negative watch";
    EXPECT_FLOAT_EQ(BotRules::ObservationSeconds({4, 2}, 1.0f), 4.0f) << "a reversed range collapses to its minimum";
    EXPECT_FLOAT_EQ(BotRules::ShiftSeconds({45, 60}, 0.0f), 45.0f);
    EXPECT_FLOAT_EQ(BotRules::ShiftSeconds({45, 60}, 1.0f), 60.0f);
    EXPECT_FLOAT_EQ(BotRules::ShiftSeconds({0, 0.5f}, 1.0f), 1.0f) << "a shift lasts at least 1 s";
    EXPECT_NEAR(BotRules::SweepDegrees(1.3089969f), 12.0f, 1e-4f) << "the sweep peaks at 12 degrees";
}
