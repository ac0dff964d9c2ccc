/*
 * Checks that int ranges leave out their top, that float ranges stay within both ends, and that
 * seeding again replays the same draws.
 */
#include "engine/Random.h"
#include <gtest/gtest.h>

using namespace engine;

TEST(RandomTest, RangesFollowTheirEnds) {
    Random::InitState(7);
    bool sawLow = false, sawHigh = false;
    // With three possible values, 2000 draws are ample to meet both 0 and 2, and the fixed seed
    // keeps the outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the int range excludes its top";
        sawLow |= v == 0;
        sawHigh |= v == 2;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty int range answers its start";
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::InitState(42);
    float a = Random::Value();
    int b = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(a, Random::Value());
    EXPECT_EQ(b, Random::Range(0, 1000));
}
