/*
 * Checks the static skill rules as plain functions, with no scene or player: the cooldown label,
 * the cooldown and animator state for a skill index, and the quick chat phrase. Inputs and
 * expected results sit in small tables or single calls, and no test depends on another.
 */
#include "game/player/PlayerSkillRules.h"
#include <gtest/gtest.h>
#include <limits>
#include <string>

using game::PlayerSkillRules;

TEST(PlayerSkillRules, TheCooldownReadOutRoundsUpAndIsEmptyOnceRunOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {{29.2f, "30"}, {30.0f, "30"}, {19.03f, "20"}, {19.0f, "19"}, {0.01f, "1"},
                 {0.0f, ""},    {-0.5f, ""},   {nan, ""},       {40.0f, "40"}, {1e12f, "2147483647"}};
    // One string serves all the cases, so each call must replace what the last one left. The 0.0
    // case follows "1" and fails unless the label is emptied.
    std::string out = "stale";
    for (const Case& c : cases) {
        PlayerSkillRules::CooldownLabel(c.seconds, out);
        EXPECT_EQ(out, c.shown) << c.seconds;
    }
}

TEST(PlayerSkillRules, EachSkillHasItsCooldownAndStateAndNoOtherIndexHasOne) {
    const struct {
        int index;
        float cooldown;
        const char* state;
    } skills[] = {{PlayerSkillRules::Bucket, 30.0f, "WaterBucket"},
                  {PlayerSkillRules::Burger, 15.0f, "GiveBurger"},
                  {PlayerSkillRules::Push, 25.0f, "Push"},
                  {PlayerSkillRules::Grapple, 20.0f, "ShootGrapple"},
                  {PlayerSkillRules::Rocket, 40.0f, "ShootRocket"}};
    for (const auto& s : skills) {
        EXPECT_FLOAT_EQ(PlayerSkillRules::Cooldown(s.index), s.cooldown);
        EXPECT_STREQ(PlayerSkillRules::AnimatorState(s.index), s.state);
    }
    // An unknown index gives an empty state name, not null: EXPECT_STREQ would fail on a null
    // pointer here.
    for (int index : {-1, 5, 99}) {
        EXPECT_FLOAT_EQ(PlayerSkillRules::Cooldown(index), 0.0f);
        EXPECT_STREQ(PlayerSkillRules::AnimatorState(index), "");
    }
}

TEST(PlayerSkillRules, QuickChatTakesTheFirstKeyReleased) {
    // No key gives null, so a caller can tell silence from a phrase.
    EXPECT_EQ(PlayerSkillRules::QuickChatPhrase(false, false, false), nullptr);
    EXPECT_STREQ(PlayerSkillRules::QuickChatPhrase(true, false, false), "救命！");
    EXPECT_STREQ(PlayerSkillRules::QuickChatPhrase(false, true, false), "快修理！");
    EXPECT_STREQ(PlayerSkillRules::QuickChatPhrase(false, false, true), "抱歉！");
    // Keys 1 and 2 in the same frame: only the first.
    EXPECT_STREQ(PlayerSkillRules::QuickChatPhrase(true, true, false), "救命！");
    EXPECT_STREQ(PlayerSkillRules::QuickChatPhrase(false, true, true), "快修理！");
}
