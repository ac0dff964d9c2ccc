/*
 * Tests two helpers that must give the same answer for hostile or extreme input as for ordinary
 * input: whole-number growth with rounding and a cap, and a JSON reader that reports missing or
 * unsuitable values without failing. The first is checked through a table of inputs and results,
 * the second through one document and a few refused texts.
 */
#include "engine/DataNode.h"
#include "engine/ExactMath.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::DataNode;
using engine::ExactMath;

TEST(ExactMathTest, RoundedGrowthIsExactAndClamped) {
    struct Case { int64_t value; uint32_t num, den; int64_t exponent; uint32_t divisor; int64_t cap; int64_t expected; };
    // The result is value * (num / den)^exponent / divisor, rounded and held to the cap. A huge
    // exponent ends at the cap if there is growth, while a ratio of 1 leaves 300 / 10 = 30. A zero
    // denominator or divisor, or a ratio below 1, gives the cap.
    for (Case c : std::vector<Case>{
             {500, 115, 100, 1, 10, 1000, 58},      // 57.5 exactly: halves go up
             {300, 115, 100, 3, 10, 1000, 46},      // 45.6263 → 46
             {300, 115, 100, 0, 10, 1000, 30},
             {-7, 115, 100, 5, 10, 1000, 0},        // a negative value counts as 0
             {300, 115, 100, -3, 10, 1000, 30},     // a negative exponent as 0
             {300, 115, 100, 2000000000, 10, 1000, 1000},
             {300, 100, 100, 2000000000, 10, 1000, 30},  // no growth at all
             {300, 90, 100, 3, 10, 1000, 1000},     // shrinking is not what it is for
             {300, 115, 0, 3, 10, 1000, 1000},
             {300, 115, 100, 3, 0, 1000, 1000},
             {300, 115, 100, 3, 10, 0, 0},
         })
        EXPECT_EQ(ExactMath::RoundedGrowth(c.value, c.num, c.den, c.exponent, c.divisor, c.cap), c.expected)
            << c.value << " " << c.num << "/" << c.den << "^" << c.exponent;
}

TEST(DataNodeTest, ReadsValuesByKindAndRefusesWhatItMustNot) {
    std::string error;
    auto doc = DataNode::Parse(R"({"a": 3, "b": 2.5, "c": "x", "d": [1, 2], "e": 18446744073709551615})", error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ((*doc)["a"].Integer(), 3);
    // A fraction is not cut down to 2; as an integer it has no value.
    EXPECT_EQ((*doc)["b"].Integer(), std::nullopt);
    EXPECT_EQ((*doc)["b"].Number(), 2.5);
    EXPECT_EQ((*doc)["c"].String(), "x");
    EXPECT_EQ((*doc)["d"].Size(), 2u);
    EXPECT_EQ((*doc)["d"].At(1).Integer(), 2);
    // Indexing past the end, by an unknown key or into a number gives a missing node, so lookups
    // can be chained without checks in between.
    EXPECT_TRUE((*doc)["d"].At(2).IsMissing());
    EXPECT_TRUE((*doc)["zz"].IsMissing());
    EXPECT_TRUE((*doc)["a"]["x"].IsMissing());
    EXPECT_EQ((*doc)["e"].Integer(), std::nullopt) << "beyond 64 signed bits";

    // An unclosed object, 40 nested arrays that are otherwise valid, and a text of just over 2
    // MiB: the reader limits both depth and size.
    for (const std::string& bad : {std::string("{"), std::string(40, '[') + std::string(40, ']'),
                                   std::string("\"") + std::string(2u << 20, 'x') + "\""}) {
        error.clear();
        EXPECT_FALSE(DataNode::Parse(bad, error)) << bad.substr(0, 20);
        EXPECT_FALSE(error.empty());
    }
    // Brackets inside texts do not count as nesting.
    EXPECT_TRUE(DataNode::Parse("\"" + std::string(100, '[') + "\"", error)) << error;
}
