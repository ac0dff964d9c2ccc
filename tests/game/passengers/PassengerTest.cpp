/*
 * Steps a flight scene in small frames and checks how passengers react to pranks, meals, breaches
 * and calming, and how their faces, limbs and request bubbles show it. Tests that need requests,
 * voices or earnings start the flight with Fly, seat passengers, change their state by direct
 * calls and let Run pass the time. Durations are checked from both sides, a little before the end
 * and a little after it, so that the length of a frame does not decide the result. The bubble
 * tests put a bubble together by hand over such a passenger and read its text, opacity and size.
 */
#include "PassengerFixture.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/passengers/PassengerDemandBubble.h"
#include "game/audio/GameAudio.h"
#include "game/flow/GameManager.h"
#include "game/passengers/PassengerExpression.h"
#include "game/passengers/PassengerReactions.h"
#include <vector>

using game::Passenger;
using game::PassengerNeed;
using Reaction = game::Passenger::Reaction;
using engine::Vec3;

namespace {

class PassengerTest : public PassengerFixture {};

TEST_F(PassengerTest, EveryPrankDrawsItsReactionForItsTimeAndSaysSo) {
    struct Case {
        const char* item;
        Reaction reaction;
        float lasts; // seconds with the default reaction time of 4
        const char* notice;
    };
    // Each item name selects a reaction, and the notice is the item name followed by the sentence
    // for that reaction.
    const std::vector<Case> cases = {
        {"鞭炮", Reaction::Panicked, 4.0f, "鞭炮：乘客受到了惊扰。"},
        {"惊扰", Reaction::Panicked, 4.0f, "惊扰：乘客受到了惊扰。"},
        {"驱蚊喷雾", Reaction::Frowning, 4.0f, "驱蚊喷雾：乘客皱眉抱怨。"},
        {"雪茄", Reaction::Frowning, 4.0f, "雪茄：乘客皱眉抱怨。"},
        {"臭袜子", Reaction::Frowning, 4.0f, "臭袜子：乘客皱眉抱怨。"},
        {"放屁坐垫", Reaction::Laughing, 4.0f, "放屁坐垫：乘客笑了起来。"},
        {"雪球枪", Reaction::Laughing, 4.0f, "雪球枪：乘客笑了起来。"},
        {"彩带喷罐", Reaction::Laughing, 4.0f, "彩带喷罐：乘客笑了起来。"},
        {"痒痒粉", Reaction::Laughing, 4.0f, "痒痒粉：乘客笑了起来。"},
        {"礼花筒", Reaction::Laughing, 4.0f, "礼花筒：乘客笑了起来。"},
        {"水枪", Reaction::Laughing, 4.0f, "水枪：乘客笑了起来。"},
        // Anything else startles, for at most 2 s.
        {"气喇叭", Reaction::Startled, 2.0f, "气喇叭：乘客受到了惊扰。"},
        {"尖叫鸡", Reaction::Startled, 2.0f, "尖叫鸡：乘客受到了惊扰。"},
        {"神秘包裹", Reaction::Startled, 2.0f, "神秘包裹：乘客受到了惊扰。"},
    };
    Fly();
    // One passenger goes through all the cases, so each case has to leave it ready for the next.
    Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
    for (const Case& c : cases) {
        p->StartPrank(c.item);
        // The reaction and its notice are set inside StartPrank, so no frame is needed before
        // checking them.
        EXPECT_EQ(p->CurrentReaction, c.reaction) << c.item;
        EXPECT_EQ(Game()->notifText->text, c.notice) << c.item;
        // For a 4 s reaction this stops at 3.9 s, still reacting, and the next run reaches 4.1 s,
        // when it must be over. For a startle the two points are 1.9 s and 2.1 s.
        Run(c.lasts - 0.1f);
        EXPECT_EQ(p->CurrentReaction, c.reaction) << c.item << " ended early";
        Run(0.2f);
        EXPECT_EQ(p->CurrentReaction, Reaction::None) << c.item << " lasted too long";
        // A panic that began calm gives the calm mood back; a complaint may leave distress.
        EXPECT_FALSE(p->IsPanicked) << c.item;
        // A frown may have ended in a complaint, so the distress is cleared to start the next
        // prank from a calm mood.
        p->IsDistressed = false;
    }
}

TEST_F(PassengerTest, TheFakeSpiderFrightensThenAmusesThenGivesTheMoodBack) {
    Fly();
    struct Case {
        float reactionDuration;
        float laughsAfter;
    };
    // A reaction of 4 s turns to laughter after 1.5 s, one of 2 s already after 1 s, so a short
    // reaction still has room for both halves.
    for (Case c : std::vector<Case>{{4.0f, 1.5f}, {2.0f, 1.0f}}) {
        Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
        p->reactionDuration = c.reactionDuration;
        // The fright hides this distress while it lasts. It has to be back when the laughter ends,
        // which is checked at the bottom of the loop.
        p->IsDistressed = true;
        p->StartPrank("假蜘蛛");
        EXPECT_EQ(p->CurrentReaction, Reaction::Panicked);
        EXPECT_TRUE(p->IsPanicked);
        EXPECT_FALSE(p->IsDistressed);
        // Pinned to the seat: the panic began calm.
        EXPECT_FALSE(p->IsWandering());
        // In the first case the checks fall at 1.4 s (frightened), 1.6 s (laughing), 3.9 s (still
        // laughing) and 4.1 s (over).
        Run(c.laughsAfter - 0.1f);
        EXPECT_EQ(p->CurrentReaction, Reaction::Panicked);
        Run(0.2f);
        EXPECT_EQ(p->CurrentReaction, Reaction::Laughing);
        EXPECT_FALSE(p->IsPanicked);
        Run(c.reactionDuration - c.laughsAfter - 0.2f);
        EXPECT_EQ(p->CurrentReaction, Reaction::Laughing);
        Run(0.2f);
        EXPECT_EQ(p->CurrentReaction, Reaction::None);
        EXPECT_TRUE(p->IsDistressed);
        EXPECT_FALSE(p->IsPanicked);
    }
}

TEST_F(PassengerTest, AMealLastsThreeSecondsAndPaysOnlyWithARequestOpen) {
    Fly();
    Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
    game::FlightItem burger = Food("发霉汉堡", game::FoodCategory::Food);
    game::FlightItem tea = Food("茶", game::FoodCategory::Drink);
    std::vector<PassengerNeed> satisfied;
    // Records every served request in order, so both the need and the number of events can be
    // checked.
    p->DemandSatisfied.AddListener([&](PassengerNeed n) { satisfied.push_back(n); });

    // No request: nothing is handed over and nothing is paid.
    EXPECT_FALSE(p->ReceiveFood(&burger, Model()));
    ASSERT_TRUE(p->RequestNeed(PassengerNeed::Food));
    // An open request blocks a second one until it is served.
    EXPECT_FALSE(p->CanRequestNeed());
    EXPECT_FALSE(p->CanAcceptFood(&tea)); // a food request refuses a drink
    engine::GameObject* model = Model();
    ASSERT_TRUE(p->ReceiveFood(&burger, model));
    // The hand-over pays 30 at once, without waiting for the meal to end.
    EXPECT_EQ(Economy()->Earnings, 30);
    EXPECT_EQ(satisfied, std::vector<PassengerNeed>{PassengerNeed::Food});
    EXPECT_FALSE(p->WantsFood);
    EXPECT_TRUE(p->IsEating());
    // The passenger holds on to the very object it was handed, which is how the model can be
    // removed with the meal.
    EXPECT_EQ(p->ReceivedFoodModel.Get(), model);
    // Eating: a second hand-over is refused even with a request somehow open.
    p->WantsFood = true;
    p->Need = PassengerNeed::Food;
    EXPECT_FALSE(p->ReceiveFood(&burger, Model()));
    // The forced request is closed again by hand, because the refused hand-over did not serve it.
    p->WantsFood = false;
    p->Need = PassengerNeed::None;
    // 2.9 s is just short of the 3 s meal, and the 0.2 s after it goes just past the end.
    Run(2.9f);
    EXPECT_TRUE(p->IsEating());
    Run(0.2f);
    EXPECT_FALSE(p->IsEating());
    // One more frame lets the removal of the model take effect before the reference is tested.
    engine.Frame(0.02f);
    EXPECT_FALSE(p->ReceivedFoodModel) << "the model goes with the meal";

    // Feeding without a request calms and makes the passenger eat, but earns nothing.
    p->IsPanicked = true;
    p->CompleteFeeding();
    EXPECT_TRUE(p->IsEating());
    EXPECT_FALSE(p->IsPanicked);
    EXPECT_EQ(Economy()->Earnings, 30);
    EXPECT_EQ(satisfied.size(), 1u);
    // Waits out the second meal, since an eating passenger cannot open a new request.
    Run(3.1f);

    // A drink request refuses food and takes a drink.
    ASSERT_TRUE(p->RequestNeed(PassengerNeed::Drink));
    EXPECT_FALSE(p->CanAcceptFood(&burger));
    p->RPC_Feed(); // the feeding call of a skill skips drink requests
    EXPECT_TRUE(p->WantsFood);
    EXPECT_TRUE(p->ReceiveFood(&tea, Model()));
    // The drink pays 30 on top of the 30 from the first request; the feeding in between added
    // nothing.
    EXPECT_EQ(Economy()->Earnings, 60);
    EXPECT_EQ(satisfied.back(), PassengerNeed::Drink);
}

TEST_F(PassengerTest, APrankOrABreachEndsTheMealAndItsModel) {
    Fly();
    Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
    game::FlightItem burger = Food("发霉汉堡", game::FoodCategory::Food);
    // The two rounds share one passenger: the first ends the meal with a prank, the second with a
    // hull breach.
    for (bool breach : {false, true}) {
        ASSERT_TRUE(p->RequestNeed(PassengerNeed::Food));
        engine::GameObject* model = Model();
        ASSERT_TRUE(p->ReceiveFood(&burger, model));
        // A raw pointer cannot tell that its object is gone, whereas this reference reads as empty
        // once the model has been destroyed.
        engine::Ref<engine::GameObject> kept(model);
        if (breach) p->RPC_HullBreach();
        else p->StartPrank("水枪");
        engine.Frame(0.02f);
        EXPECT_FALSE(p->IsEating()) << breach;
        EXPECT_FALSE(kept) << "the half-eaten food is gone";
        // Clears the laughter or the panic, so the request at the top of the next round is
        // accepted.
        p->RecoverAfterCrash();
        Run(0.1f);
    }
}

TEST_F(PassengerTest, VoicesSoundOnlyDuringAFlight) {
    Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
    // The first entry is null, so choosing a voice has to get past an empty slot and still find
    // the clip.
    p->reactionVoices = {nullptr, engine::AudioClip::Generate("beep")};
    p->StartPrank("鞭炮");
    // The audio source is not there from the start; it is first seen after a prank during the
    // flight.
    EXPECT_FALSE(p->passengerAudio) << "before the flight";
    Fly();
    p->StartPrank("鞭炮");
    ASSERT_TRUE(p->passengerAudio);
    EXPECT_TRUE(p->passengerAudio->isPlaying());
    EXPECT_EQ(p->passengerAudio->spatialBlend, 1.0f);
    EXPECT_EQ(p->passengerAudio->outputAudioMixerGroup, game::GameAudio::EffectsGroup()) << "voices follow the effects level";
    // Stopped by hand so that the last check looks at a new voice and not at the rest of this one.
    p->passengerAudio->Stop();
    Game()->FinishGame(false);
    engine.Frame(0.02f);
    p->StartPrank("鞭炮");
    EXPECT_FALSE(p->passengerAudio->isPlaying()) << "after the flight";
}

TEST_F(PassengerTest, RequestsWaitForAFlightAndForTheWhoopeeCushion) {
    Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
    EXPECT_FALSE(p->RequestNeed(PassengerNeed::Food)) << "no flight yet";
    Fly();
    EXPECT_FALSE(p->RequestNeed(PassengerNeed::None));
    p->StartPrank("放屁坐垫");
    // Laughing for 4 s and asking for nothing until 10 s after: 14 s in all.
    Run(13.9f);
    EXPECT_FALSE(p->CanRequestNeed());
    Run(0.2f);
    // This request is also the one that has to stay open through the prank and the breach below.
    EXPECT_TRUE(p->RequestNeed(PassengerNeed::Drink));
    // An open request survives a prank and a hull breach.
    p->StartPrank("鞭炮");
    p->RPC_HullBreach();
    EXPECT_TRUE(p->WantsFood);
    EXPECT_EQ(p->Need, PassengerNeed::Drink);
}

// Each call takes one step: panic turns into distress, distress into calm, and only a calm
// passenger is belted. Being unbelted counts as needing calming, so NeedsCalming stays true until
// the third call.
TEST_F(PassengerTest, ThreeCalmingStepsTakeAPanickingPassengerToABelt) {
    Fly();
    Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
    p->RPC_HullBreach();
    ASSERT_TRUE(p->IsPanicked);
    EXPECT_TRUE(p->NeedsCalming());
    p->CalmDown();
    EXPECT_FALSE(p->IsPanicked);
    EXPECT_TRUE(p->IsDistressed);
    EXPECT_FALSE(p->SeatbeltOn);
    p->CalmDown();
    EXPECT_FALSE(p->IsDistressed);
    EXPECT_FALSE(p->SeatbeltOn);
    EXPECT_TRUE(p->NeedsCalming()) << "unbelted";
    p->CalmDown();
    EXPECT_TRUE(p->SeatbeltOn);
    EXPECT_FALSE(p->NeedsCalming());
    EXPECT_TRUE(p->seatBelt->activeSelf());

    // Calming a laughing or an eating passenger does nothing.
    p->SeatbeltOn = false;
    p->StartPrank("水枪");
    p->CalmDown();
    EXPECT_FALSE(p->SeatbeltOn);
    EXPECT_EQ(p->CurrentReaction, Reaction::Laughing);
    // Starts a meal without a request, to repeat the same check on an eating passenger.
    p->CompleteFeeding();
    p->CalmDown();
    EXPECT_FALSE(p->SeatbeltOn);
}

// Four passengers cover the outcomes: a belted one loses its belt and is distressed, an unbelted
// one panics and runs, one outside the broken section stays calm, and an inactive one is passed
// over.
TEST_F(PassengerTest, AHullBreachSendsOnlyUnbeltedPassengersRunningIntoTheAisle) {
    Fly();
    Passenger* belted = Seat(Vec3(3.0f, 0.0f, 10.0f), 1);
    Passenger* loose = Seat(Vec3(1.3f, 0.0f, 10.0f), 2);
    Passenger* away = Seat(Vec3(1.3f, 0.0f, 20.0f), 3);
    Passenger* gone = Seat(Vec3(3.0f, 0.0f, 12.0f), 4);
    belted->SetSeatbelt(true);
    // Deactivated before the breach but still listed with the others, so the breach itself has to
    // skip it.
    gone->gameObject()->SetActive(false);
    Timeline()->p1 = {belted, loose, gone};
    Timeline()->p2 = {away};
    Timeline()->BreakHull(0);

    EXPECT_TRUE(belted->IsDistressed);
    EXPECT_FALSE(belted->IsPanicked);
    EXPECT_FALSE(belted->SeatbeltOn);
    EXPECT_FALSE(belted->seatBelt->activeSelf());
    EXPECT_TRUE(loose->IsPanicked);
    EXPECT_FALSE(loose->IsDistressed);
    EXPECT_FALSE(away->IsPanicked);
    EXPECT_FALSE(gone->IsPanicked) << "an inactive passenger is left alone";
    EXPECT_TRUE(loose->gameObject()->GetComponent<engine::Animator>()->GetBool("Panic"));

    // The aisle limits are the panicMinX and panicMaxX that Seat sets, 4.3 and 6.2. Along the
    // cabin the target stays within one unit of where the passenger sat.
    const Vec3 target = loose->CurrentMoveTo;
    EXPECT_GE(target.x, 4.3f);
    EXPECT_LE(target.x, 6.2f);
    EXPECT_NEAR(target.z, 10.0f, 1.0f);
    // Long enough to arrive: from x 1.3 the run is at most about 5 units.
    Run(2.0f);
    const Vec3 at = loose->transform()->position();
    EXPECT_NEAR(at.x, target.x, 0.01f);
    EXPECT_NEAR(at.z, target.z, 0.01f);
    EXPECT_NEAR(belted->transform()->position().x, 3.0f, 1e-3f) << "the belted passenger stays seated";

    // A prank on the runner keeps it running unless it laughs; afterwards it runs on.
    loose->StartPrank("臭袜子");
    EXPECT_TRUE(loose->IsWandering());
    // Compared exactly, because a prank must not make the runner choose a new target.
    EXPECT_EQ(loose->CurrentMoveTo, target);
    loose->StartPrank("彩带喷罐");
    EXPECT_FALSE(loose->IsWandering());
    // Outlasts the 4 s of laughter. The panic came before the prank, so it returns with the same
    // target, unlike a panic started by a prank.
    Run(4.1f);
    EXPECT_TRUE(loose->IsPanicked);
    EXPECT_EQ(loose->CurrentMoveTo, target);

    // Crash recovery seats and belts everyone at once.
    loose->RecoverAfterCrash();
    EXPECT_TRUE(loose->SeatbeltOn);
    EXPECT_FALSE(loose->IsPanicked);
    // No frame runs between the call and this check, so the passenger has to be put back on its
    // seat and not walk there.
    EXPECT_EQ(loose->transform()->position(), loose->seatPosition);
}

TEST_F(PassengerTest, AFrownCanEndInAComplaintThatLeavesDistress) {
    Fly();
    Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
    int complaints = 0;
    // Whether a frown becomes a complaint is left to chance, so the prank is repeated often enough
    // to see both outcomes.
    for (int i = 0; i < 40; ++i) {
        p->StartPrank("雪茄");
        // Read straight after the prank, because the choice is made when the frown starts and the
        // run below ends the reaction.
        const bool complaint = p->reactionComplaint;
        Run(4.1f);
        EXPECT_EQ(p->IsDistressed, complaint);
        complaints += complaint ? 1 : 0;
        p->IsDistressed = false;
    }
    // About a third of frowns end in a complaint.
    EXPECT_GT(complaints, 4);
    // A third of 40 is about 13, and 5 to 23 are accepted. The fixture seeds the random generator
    // with a fixed number, so the count does not change between runs.
    EXPECT_LT(complaints, 24);
}

TEST_F(PassengerTest, ALoudPrankTurnsHeadsNearbyOnly) {
    Fly();
    Passenger* target = Seat(Vec3(3.0f, 0.0f, 10.0f), 1);
    // Sits 3.5 units from the prank and the next one 4.5 units, so the reach of a loud prank has
    // to end between the two.
    Passenger* near = Seat(Vec3(3.0f, 0.0f, 13.5f), 2);
    Passenger* far = Seat(Vec3(3.0f, 0.0f, 14.5f), 3);
    target->StartPrank("迷你喇叭");
    // No frame has passed since the prank, so this is the same moment from which the 3 s were
    // counted.
    const float now = engine::Time::GameTime();
    EXPECT_FLOAT_EQ(target->AttentionUntil, now + 3.0f);
    EXPECT_FLOAT_EQ(near->AttentionUntil, now + 3.0f);
    EXPECT_EQ(far->AttentionUntil, 0.0f);
    // A quiet prank turns no heads.
    far->StartPrank("雪茄");
    // Still 0, so a quiet prank does not even turn the head of the passenger it was played on.
    EXPECT_EQ(far->AttentionUntil, 0.0f);
}

TEST_F(PassengerTest, ReactionsFadeInAndOut) {
    using game::PassengerExpression;
    // A moment and the strength expected at it. At 10.06 half of the 0.12 s rise has passed, which
    // gives 0.5; at 13.85 half of the last 0.3 s is left, which gives 0.5 again. Outside the
    // reaction the strength is 0.
    struct Case {
        float now;
        float weight;
    };
    // Started at 10, ending at 14: rising over 0.12 s, falling over the last 0.3 s.
    for (Case c : std::vector<Case>{{10.0f, 0.0f}, {10.06f, 0.5f}, {10.12f, 1.0f}, {12.0f, 1.0f},
                                    {13.7f, 1.0f}, {13.85f, 0.5f}, {14.0f, 0.0f}, {15.0f, 0.0f}})
        EXPECT_NEAR(PassengerExpression::Envelope(c.now, 10.0f, 14.0f), c.weight, 1e-4f) << c.now;

    PassengerExpression::Mood startled{game::PassengerReaction::Startled, false, false};
    const auto o = PassengerExpression::For(startled, 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(o.rightArm.x, -26.0f);
    EXPECT_FLOAT_EQ(o.rightForearm.x, -42.0f);
    EXPECT_FLOAT_EQ(o.eyeScale, 1.12f);
    // A panic that began in panic shows nothing more; a calm passenger with nothing open rests.
    EXPECT_TRUE(PassengerExpression::For({game::PassengerReaction::Panicked, true, false}, 0.5f, 1.0f, 3.0f).IsRest());
    EXPECT_TRUE(PassengerExpression::For({}, 0.5f, 1.0f, 3.0f).IsRest());
    // With no reaction running, the last flag of the mood is enough by itself to leave the rest
    // pose.
    EXPECT_FALSE(PassengerExpression::For({game::PassengerReaction::None, false, true}, 0.0f, 0.0f, 3.0f).IsRest());
}

TEST_F(PassengerTest, TheExpressionBendsBonesAndPutsThemBack) {
    Fly();
    Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
    engine::Transform* arm = p->rightArmPose.bone.Get();
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(p->eyes.size(), 2u);
    ASSERT_EQ(p->brows.size(), 2u);
    // Lets the new passenger go through a frame before its rest pose is read, since the later
    // comparison is made against that pose.
    engine.Frame(0.02f);
    const engine::Quat rest = arm->localRotation();
    const Vec3 eyeScale = p->eyes[0].bone->localScale();
    p->StartPrank("尖叫鸡");
    // Past the 0.12 s rise and well before the startle ends at 2 s, so the pose is at full
    // strength.
    Run(0.3f);
    EXPECT_GT(engine::VecMath::Angle(arm->localRotation(), rest), 5.0f) << "startled arms fly up";
    EXPECT_GT(p->eyes[0].bone->localScale().y, eyeScale.y) << "eyes widen";
    // Brings the total to 2.3 s, after the end of the startle, so the bones have to be back.
    Run(2.0f);
    EXPECT_LT(engine::VecMath::Angle(arm->localRotation(), rest), 0.01f);
    // The scale is compared exactly, so even a small rounding error left by widening and narrowing
    // the eyes would fail.
    EXPECT_EQ(p->eyes[0].bone->localScale(), eyeScale);
}

} // namespace

namespace {

class DemandBubbleTest : public PassengerFixture {
protected:
    // A bubble over a passenger with its word, question mark and four burst pieces.
    game::PassengerDemandBubble* Bubble(Passenger* owner) {
        engine::Scene& s = *engine.scene();
        engine::GameObject* root = s.CreateObject("Bubble");
        // The root stays inactive until all references are filled in and is switched on at the
        // end, so the bubble does not run with half of its fields empty.
        root->SetActive(false);
        auto* group = root->AddComponent<engine::CanvasGroup>();
        engine::GameObject* content = s.CreateObject("Content", root->transform());
        content->AddComponent<engine::RectTransform>();
        auto* label = s.CreateObject("Need", content->transform())->AddComponent<engine::Label>();
        auto* question = s.CreateObject("Question", content->transform())->AddComponent<engine::Label>("？");
        auto* bubble = root->AddComponent<game::PassengerDemandBubble>();
        bubble->owner = owner;
        bubble->content = content;
        bubble->group = group;
        bubble->label = label;
        bubble->question = question;
        // The pieces hang under the content, so they grow with it when the bubble bursts.
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* piece = s.CreateObject("Piece", content->transform());
            bubble->burstPieces.push_back(piece->AddComponent<engine::RectTransform>());
        }
        root->SetActive(true);
        return bubble;
    }
    static float Alpha(game::PassengerDemandBubble* b) { return b->group->alpha; }
    // The size is read from the content, which is what the burst scales, and not from the root.
    static float Scale(game::PassengerDemandBubble* b) { return b->content->transform()->localScale().x; }
};

TEST_F(DemandBubbleTest, ShowsTheNeedAQuestionMarkAndBurstsWhenServed) {
    Fly();
    Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
    game::PassengerDemandBubble* b = Bubble(p);
    engine.Frame(0.02f);
    EXPECT_EQ(Alpha(b), 0.0f) << "nothing asked";

    ASSERT_TRUE(p->RequestNeed(PassengerNeed::Drink));
    // The bubble reads the passenger's state once a frame, so a new request shows only after this.
    engine.Frame(0.02f);
    EXPECT_EQ(Alpha(b), 1.0f);
    EXPECT_EQ(b->label->text, "饮料");
    EXPECT_FALSE(b->question->gameObject()->activeSelf());
    p->StartPrank("雪茄");
    // A reaction puts the question mark in place of the word, although the request itself stays
    // open.
    engine.Frame(0.02f);
    EXPECT_TRUE(b->question->gameObject()->activeSelf());
    EXPECT_FALSE(b->label->gameObject()->activeSelf());
    // Outlasts the 4 s frown, after which the word has to come back by itself.
    Run(4.1f);
    EXPECT_EQ(b->label->text, "饮料");
    EXPECT_TRUE(b->label->gameObject()->activeSelf());

    // Served: the bubble says what came, grows to 1.3 times its size and fades out over 0.28 s.
    game::FlightItem tea = Food("茶", game::FoodCategory::Drink);
    ASSERT_TRUE(p->ReceiveFood(&tea, Model()));
    // The burst starts inside the hand-over, before the next frame.
    EXPECT_TRUE(b->IsBursting());
    // Half of the 0.28 s: the size has gone half the way from 1 to 1.3, which is 1.15, and the
    // opacity is down to 0.5.
    Run(0.14f);
    EXPECT_NEAR(Scale(b), 1.15f, 0.02f);
    EXPECT_NEAR(Alpha(b), 0.5f, 0.04f);
    EXPECT_TRUE(b->burstPieces[0]->gameObject()->activeSelf());
    // Brings the total to 0.30 s, just past the end of the burst.
    Run(0.16f);
    EXPECT_FALSE(b->IsBursting());
    EXPECT_EQ(Alpha(b), 0.0f);
    EXPECT_FALSE(b->burstPieces[0]->gameObject()->activeSelf());
    // The next frame has to bring the size back to 1, so that a later request does not appear
    // enlarged.
    engine.Frame(0.02f);
    EXPECT_EQ(Scale(b), 1.0f);
}

TEST_F(DemandBubbleTest, ANewRequestDuringABurstCancelsIt) {
    Fly();
    Passenger* p = Seat(Vec3(3.0f, 0.0f, 10.0f));
    game::PassengerDemandBubble* b = Bubble(p);
    ASSERT_TRUE(p->RequestNeed(PassengerNeed::Food));
    // Feeding with a request open serves that request, which is what sets off the burst here.
    p->CompleteFeeding();
    engine.Frame(0.02f);
    ASSERT_TRUE(b->IsBursting());
    EXPECT_EQ(b->label->text, "食物");
    // Still eating, so the passenger cannot ask; a request opened anyway shows at once.
    p->eatingTimer = 0.0f;
    ASSERT_TRUE(p->RequestNeed(PassengerNeed::Drink));
    engine.Frame(0.02f);
    // The new request has to win over the running burst: full opacity, normal size and the new
    // word, with nothing left of the fade.
    EXPECT_FALSE(b->IsBursting());
    EXPECT_EQ(Alpha(b), 1.0f);
    EXPECT_EQ(b->label->text, "饮料");
    EXPECT_EQ(Scale(b), 1.0f);
}

} // namespace
