/*
 * Drives a small two-layer animator by hand, setting parameters or playing states and then calling
 * Tick with a chosen time, so that transitions, events and weights can be checked at exact
 * moments. The fixture builds the same state graph for each test inside a scene builder. The later
 * tests cover event timing, the weight events carry, and bone lookup while objects come and go.
 */
#include "engine/animation/Animator.h"
#include "engine/Engine.h"
#include <gtest/gtest.h>

using namespace engine;

namespace {
class AnimatorTest : public testing::Test {
protected:
    void SetUp() override {
        // The builder runs inside LoadSceneNow, so anim is null until that call returns.
        engine.RegisterScene(0, "A", [this](Scene& s) {
            anim = s.CreateObject("Banner")->AddComponent<Animator>();
            anim->AddParameter("Notif", Animator::ParamType::Bool);
            anim->AddParameter("MoveX", Animator::ParamType::Float);
            anim->AddParameter("Hit", Animator::ParamType::Trigger);
            anim->AddLayer("Base");
            anim->AddState(0, {"Idle", 1.0f, true, {}}, true);
            anim->AddState(0, {"Shown", 0.5f, false, {}});
            anim->AddState(0, {"GetUp", 1.0f, false, {}});
            // An empty source name lets the transition leave whichever state is current: Idle
            // reaches Shown although no transition names Idle as its source.
            anim->AddTransition(0, {"", "Shown", {{"Notif", Animator::Condition::Op::IsTrue}}, false});
            anim->AddTransition(0, {"Shown", "Idle", {{"Notif", Animator::Condition::Op::IsFalse}}, false});
            anim->AddTransition(0, {"", "GetUp", {{"Hit", Animator::Condition::Op::Trigger}}, false});
            // The second layer starts with no weight, which is the value Rebind has to bring back.
            anim->AddLayer("Carry", 0.0f);
            anim->AddState(1, {"Hold", 1.0f, true, {}}, true);
        });
        engine.LoadSceneNow(0);
    }
    Engine engine;
    Animator* anim = nullptr;
};
} // namespace

TEST_F(AnimatorTest, ParametersDriveTransitionsAndTriggersAreConsumed) {
    anim->SetBool("Notif", true);
    // A tick of zero seconds still evaluates transitions, though it moves no state forward.
    anim->Tick(0.0f);
    EXPECT_TRUE(anim->IsInState(0, "Shown"));
    anim->SetBool("Notif", false);
    anim->Tick(0.1f);
    EXPECT_TRUE(anim->IsInState(0, "Idle"));
    anim->SetTrigger("Hit");
    anim->Tick(0.1f);
    EXPECT_TRUE(anim->IsInState(0, "GetUp"));
    // Were the trigger still set, the transition from any state would lead straight back to GetUp
    // on the next tick.
    anim->Play("Idle", 0);
    anim->Tick(0.1f);
    EXPECT_TRUE(anim->IsInState(0, "Idle")) << "the trigger fired once and was used up";
}

TEST_F(AnimatorTest, AFlagSetByItsPlaceDrivesTransitionsAsByName) {
    const int notif = anim->ParameterIndex("Notif");
    // Places follow the order of adding: Notif 0, MoveX 1, Hit 2. An unknown name gives -1.
    ASSERT_EQ(notif, 0);
    EXPECT_EQ(anim->ParameterIndex("Hit"), 2);
    EXPECT_EQ(anim->ParameterIndex("Unknown"), -1);
    anim->SetBool(notif, true);
    anim->Tick(0.0f);
    EXPECT_TRUE(anim->IsInState(0, "Shown"));
    EXPECT_TRUE(anim->GetBool("Notif"));
    // Unknown places are ignored as unknown names are.
    anim->SetBool(-1, false);
    // The count is one past the last valid place, here 3. Together with -1 this covers both ends
    // of the range.
    anim->SetBool(anim->ParameterCount(), false);
    EXPECT_TRUE(anim->GetBool("Notif"));
    anim->SetBool(notif, false);
    anim->Tick(0.1f);
    EXPECT_TRUE(anim->IsInState(0, "Idle"));
}

TEST_F(AnimatorTest, PlayLayersDampingAndRebind) {
    // No layer is named, and Hold exists only in layer 1.
    anim->Play("Hold");
    EXPECT_TRUE(anim->IsInState(1, "Hold"));
    anim->SetLayerWeight(1, 2.0f);
    // Weights are clamped, so 2 is stored as 1.
    EXPECT_EQ(anim->GetLayerWeight(1), 1.0f);
    anim->SetFloat("MoveX", 1.0f, 0.1f, 0.1f);
    // Damping approaches the target exponentially: with damp time and step both 0.1, one call
    // covers 1 - e^-1, about 0.632 of the way from 0 to 1.
    EXPECT_NEAR(anim->GetFloat("MoveX"), 0.632f, 0.01f);
    anim->SetFloat("Unknown", 3.0f);
    // Setting an unknown parameter does not create it; reading it gives 0.
    EXPECT_EQ(anim->GetFloat("Unknown"), 0.0f);
    anim->Play("GetUp", 0, 0.5f);
    // Rebind undoes all three changes: the default state returns, parameters go to zero and the
    // layer takes its initial weight.
    anim->Rebind();
    EXPECT_TRUE(anim->IsInState(0, "Idle"));
    EXPECT_EQ(anim->GetFloat("MoveX"), 0.0f);
    EXPECT_EQ(anim->GetLayerWeight(1), 0.0f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassAndNotOnUpdateZero) {
    int steps = 0;
    anim->onEvent = [&](const std::string& f) { steps += f == "Step"; };
    anim->AddEvent({"Idle", 0.5f, "Step"});
    anim->Tick(0.0f);
    EXPECT_EQ(steps, 0);
    for (int i = 0; i < 26; ++i) anim->Tick(0.1f); // 2.6 passes
    // Idle loops every second with its event at the middle, so 2.6 seconds cross 0.5, 1.5 and 2.5.
    // Ending 0.1 past the last crossing leaves room for rounding in the summed steps.
    EXPECT_EQ(steps, 3);
}

TEST_F(AnimatorTest, EventsCarryTheWeightOfTheLayerPlayingThem) {
    std::vector<std::pair<std::string, float>> heard;
    anim->onEventInfo = [&](const Animator::EventInfo& e) { heard.emplace_back(e.state + "." + e.function, e.weight); };
    anim->AddEvent({"Idle", 0.5f, "Step"});
    anim->AddEvent({"Hold", 0.5f, "Grip"});
    anim->SetLayerWeight(1, 0.3f);
    // One tick carries both layers past 0.5 of their one-second states, and events arrive in layer
    // order.
    anim->Tick(0.6f);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(std::string("Idle.Step"), 1.0f));
    EXPECT_EQ(heard[1], std::make_pair(std::string("Hold.Grip"), 0.3f));
}

TEST_F(AnimatorTest, BonesAreFoundOnceAndASuccessorAfterTheBoneIsGone) {
    Scene& s = *engine.scene();
    GameObject* spine = s.CreateObject("spine", anim->transform());
    GameObject* hand = s.CreateObject("hand.R", spine->transform());
    EXPECT_EQ(anim->Bone("hand.R"), hand->transform());
    EXPECT_EQ(anim->Bone("hand.L"), nullptr);
    s.Destroy(hand);
    // Destroy takes effect at the flush. From then on a remembered transform would dangle, so the
    // lookup has to search again and find the new object of the same name.
    s.FlushDestroys();
    GameObject* newHand = s.CreateObject("hand.R", spine->transform());
    EXPECT_EQ(anim->Bone("hand.R"), newHand->transform());
    GameObject* late = s.CreateObject("hand.L", spine->transform());
    EXPECT_EQ(anim->Bone("hand.L"), late->transform()) << "a bone added after a miss is found";
}
