/*
 * Checks the rewards offered during a match: passives lent for 120 seconds, skills, and repairs
 * paid for with a video. The first tests call the rules for countdowns and offers directly; the
 * others fly a route in the cabin scene and drive the reward components there. Those components
 * follow the state of the flight from frame to frame, so the tests run a frame or two after a
 * change before they look at buttons or passives.
 */
#include "game/cabin/CabinSceneFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/flight/ObjectiveQueue.h"
#include "game/progression/CustomizationManager.h"
#include "game/progression/MatchPassiveRewards.h"
#include "game/progression/MatchRewardRules.h"
#include "game/progression/MatchSkillRewards.h"
#include "game/progression/MissionRewards.h"
#include <gtest/gtest.h>

namespace {

using game::MatchRewardRules;

// The fill is the share of 120 seconds, held between 0 and 1, while the seconds are rounded up and
// have no upper limit: 500 gives a full bar and still reads 500. Rounding up keeps 0.01 at 1, so
// the display reaches 0 only when the time is over. NAN counts as no time left.
TEST(MatchRewardRules, TheCountdown) {
    struct Case {
        float remaining;
        float fill;
        int seconds;
    } cases[] = {
        {120.0f, 1.0f, 120}, {60.0f, 0.5f, 60}, {59.2f, 59.2f / 120.0f, 60}, {0.01f, 0.01f / 120.0f, 1},
        {0.0f, 0.0f, 0},     {-3.0f, 0.0f, 0},  {NAN, 0.0f, 0},               {500.0f, 1.0f, 500},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MatchRewardRules::CountdownFill(c.remaining), c.fill) << c.remaining;
        EXPECT_EQ(MatchRewardRules::CountdownSeconds(c.remaining), c.seconds) << c.remaining;
    }
    // The arguments are the end time and the current time: 130 minus 70 leaves 60. An end time of
    // 0 stands for a reward that is not running, and a past one gives 0, not a negative rest.
    EXPECT_FLOAT_EQ(MatchRewardRules::Remaining(130.0f, 70.0f), 60.0f);
    EXPECT_EQ(MatchRewardRules::Remaining(0.0f, 70.0f), 0.0f);
    EXPECT_EQ(MatchRewardRules::Remaining(50.0f, 70.0f), 0.0f);
}

// The first flag rules everything: when it is false nothing is offered. With the second flag set
// even the equipped skill is offered. An equipped index of -1 matches no skill, so all five are on
// offer.
TEST(MatchRewardRules, TheEquippedSkillIsTheOnlyOneNeverOffered) {
    for (int equipped = -1; equipped < 5; ++equipped)
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(MatchRewardRules::SkillOffered(true, false, i, equipped), i != equipped) << i << " " << equipped;
            EXPECT_TRUE(MatchRewardRules::SkillOffered(true, true, i, equipped));
            EXPECT_FALSE(MatchRewardRules::SkillOffered(false, true, i, equipped));
        }
}

class MatchRewardsTest : public CabinScene {
protected:
    static game::MatchPassiveRewards* Passives() { return game::MatchPassiveRewards::Instance; }
    // The search includes inactive objects, because the offers are hidden for part of the match.
    game::MatchSkillRewards* Skills() const { return engine.scene()->FindObjectOfType<game::MatchSkillRewards>(true); }
    game::MissionRewards* Repairs() const { return engine.scene()->FindObjectOfType<game::MissionRewards>(true); }
    // Null means that no object has this name or that it carries no button.
    engine::Button* Named(const char* name) const {
        engine::GameObject* g = engine.scene()->FindIncludingInactive(name);
        return g ? g->GetComponent<engine::Button>() : nullptr;
    }
    const game::MatchPassiveRewards::RewardView& PassiveView(int index) const {
        return Passives()->rewards.at(static_cast<size_t>(index));
    }
};

// The enabled time adds up to 60 + 10 + 50.1 seconds, just over the 120 granted. The 30 seconds
// spent disabled must not be taken off, so 50 are left both before and after them.
TEST_F(MatchRewardsTest, APassiveVideoGrants120SecondsThatPauseWhileTheOfferIsDisabled) {
    Fly(0);
    Run(Frame);  // the passive and skill offers show once the plane is in the air
    ASSERT_NE(Passives(), nullptr);
    ASSERT_FALSE(game::Player::HasPassive(0));
    Passives()->WatchReward(0);  // off the phone the video answers at once
    Run(Frame);
    EXPECT_TRUE(game::Player::HasPassive(0));
    EXPECT_EQ(PassiveView(0).cdText->text, "120");
    EXPECT_EQ(Notice(), "跑者：行走速度提高 30%。（持续 120 秒）");
    // A second video while it runs is refused.
    const float end = Passives()->expiresAt[0];
    Passives()->WatchReward(0);
    EXPECT_EQ(Passives()->expiresAt[0], end);

    Run(60.0f);
    EXPECT_NEAR(Passives()->RemainingSeconds(0), 60.0f, 0.05f);
    EXPECT_NEAR(PassiveView(0).cdFill->fillAmount, 0.5f, 0.001f);
    Run(10.0f);
    EXPECT_NEAR(Passives()->RemainingSeconds(0), 50.0f, 0.05f);
    Passives()->SetEnabled(false);
    Run(30.0f);
    Passives()->SetEnabled(true);
    EXPECT_NEAR(Passives()->RemainingSeconds(0), 50.0f, 0.05f);
    Run(50.1f);
    EXPECT_FALSE(game::Player::HasPassive(0));
    EXPECT_EQ(PassiveView(0).cdText->text, "");
}

TEST_F(MatchRewardsTest, ALateOrRepeatedVideoGrantsNothing) {
    Fly(0);
    Run(Frame);
    // The callback keeps the match version it was made with. Enabling the offer again does not
    // bring the old version back, so the call has to do nothing.
    std::function<void()> stale = Passives()->CreateRewardCallback(2, Passives()->matchVersion);
    // Disabling the offer moves the version on: the older request is void.
    Passives()->SetEnabled(false);
    Passives()->SetEnabled(true);
    stale();
    EXPECT_EQ(Passives()->expiresAt[2], 0.0f);
    std::function<void()> fresh = Passives()->CreateRewardCallback(1, Passives()->matchVersion);
    fresh();
    const float end = Passives()->expiresAt[1];
    EXPECT_GT(end, 0.0f);
    Run(1.0f);
    // Clearing the end time makes the passive look as if it were not running. The second call can
    // then be stopped only by the callback's own flag, not by the check for a running reward.
    Passives()->expiresAt[1] = 0.0f;
    fresh();  // the one-shot flag holds
    EXPECT_EQ(Passives()->expiresAt[1], 0.0f);
}

// While the crew boards only the tools and the repairs are offered; the passive and skill offers
// come with the lever and leave with the end of the flight.
TEST_F(MatchRewardsTest, ThePassiveAndSkillOffersShowOnlyInTheAir) {
    game::CurrencyManager::Instance->currentMoney = 100000;
    ASSERT_TRUE(Ledger()->BeginRoute(0, false));
    Game()->RPC_Gamestart();
    Run(0.5f);
    EXPECT_TRUE(Named("HammerReward")->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Named("SkillReward0")->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Named("PassiveReward0")->gameObject()->activeInHierarchy());
    // Calls the reward directly, without the hidden button, so the refusal cannot rest on the
    // button being out of reach.
    Passives()->WatchReward(0);
    Run(Frame);
    EXPECT_FALSE(game::Player::HasPassive(0)) << "no grant from an offer that is not shown";
    Timeline()->StartFlight();
    Run(Frame);
    EXPECT_TRUE(Named("SkillReward0")->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Named("PassiveReward0")->gameObject()->activeInHierarchy());
    Game()->FinishGame(true);
    Run(Frame);
    EXPECT_FALSE(Named("SkillReward0")->gameObject()->activeInHierarchy());
}

TEST_F(MatchRewardsTest, TheSkillOfferListsEverySkillButTheEquippedOne) {
    game::CustomizationManager* shop = game::CustomizationManager::Instance;
    ASSERT_NE(shop, nullptr);
    // The unlock has to come first, since SelectSkill refuses a locked skill.
    shop->UnlockItem(game::PurchaseCategory::Skill, 2);
    shop->SelectSkill(2);
    Fly(0);
    Run(Frame);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Skills()->IsOffered(i), i != 2) << i;
    // activeSelf reads the button's own switch, so a hidden parent cannot pass for a withheld
    // offer.
    EXPECT_FALSE(Named("SkillReward2")->gameObject()->activeSelf());
    EXPECT_TRUE(Named("SkillReward0")->gameObject()->activeSelf());
}

TEST_F(MatchRewardsTest, RepairButtonsFollowTheObjectivesAndAVideoAfterAHandRepairGrantsNothing) {
    Fly(0);
    Timeline()->BreakHull(1);
    Timeline()->TriggerFire(0);
    Run(Frame * 2);
    engine::Button* hull = Named("RepairButton_Hull");
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(Named("RepairButton_Fire"), nullptr);
    EXPECT_TRUE(hull->gameObject()->activeInHierarchy());
    // The video comes back only after the hull was mended by hand: nothing more is done.
    const int before = Ledger()->Earnings;
    // The shared pointer keeps the objective alive after the hand repair has taken it off the
    // list. The front entry belongs to the hull, which broke before the fire started.
    std::shared_ptr<game::ObjectiveQueue::Objective> objective = Repairs()->entries.front()->objective;
    // The current match version is passed, so the version cannot be what stops the late call; the
    // finished objective has to.
    std::function<void()> late = Repairs()->CreateRepairCallback(objective, Repairs()->matchVersion);
    Timeline()->RepairHullPart(1);
    // The hand repair has paid by now. The same amount after the late call shows that the hull is
    // not paid for twice.
    const int afterHand = Ledger()->Earnings;
    EXPECT_GT(afterHand, before);
    late();
    Run(Frame * 2);
    EXPECT_EQ(Ledger()->Earnings, afterHand);
    EXPECT_EQ(Named("RepairButton_Hull"), nullptr);
    // The fire's button puts the fire out through its objective.
    Named("RepairButton_Fire")->onClick.Invoke();
    Run(Frame * 2);
    EXPECT_FALSE(Timeline()->HasFires());
}

} // namespace
