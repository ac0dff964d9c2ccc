#include "game/plane/HelicopterRules.h"
#include <gtest/gtest.h>

using game::HelicopterRules;

TEST(HelicopterRules, AHopLastsDistanceOverSpeedButNeverLessThanTheShortestHop) {
    struct Case {
        float distance, minTravel, speed, seconds;
    } cases[] = {
        {0.0f, 1.5f, 30.0f, 1.5f},    // no distance at all
        {44.9f, 1.5f, 30.0f, 1.5f},   // shorter than 45 m at 30 m/s: still 1.5 s
        {45.0f, 1.5f, 30.0f, 1.5f},   // exactly the shortest hop
        {90.0f, 1.5f, 30.0f, 3.0f},   // beyond it: distance / speed
        {140.0f, 1.5f, 30.0f, 140.0f / 30.0f},
        {1.0f, 1.5f, 0.0f, 100.0f},   // a stopped helicopter still moves at 0.01 m/s
        {1.0f, 1.5f, -5.0f, 100.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(HelicopterRules::HopSeconds(c.distance, c.minTravel, c.speed), c.seconds)
            << c.distance << " m at " << c.speed << " m/s";
}

TEST(HelicopterRules, AHopEasesInAndOutAndStaysAtItsEnds) {
    EXPECT_FLOAT_EQ(HelicopterRules::HopProgress(-1.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(HelicopterRules::HopProgress(0.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(HelicopterRules::HopProgress(1.0f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(HelicopterRules::HopProgress(2.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(HelicopterRules::HopProgress(5.0f, 2.0f), 1.0f);
    // Slow at both ends: the first tenth covers under a tenth of the way.
    EXPECT_LT(HelicopterRules::HopProgress(0.2f, 2.0f), 0.05f);
    EXPECT_GT(HelicopterRules::HopProgress(1.8f, 2.0f), 0.95f);
    // A hop of no length is over at once.
    EXPECT_FLOAT_EQ(HelicopterRules::HopProgress(0.01f, 0.0f), 1.0f);
}
