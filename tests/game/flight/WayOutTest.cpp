/*
 * Follows the earnings out of a flight: the running counter on the display, the list of
 * objectives, the settlement card after a crash or an escape, the replay request and the photo on
 * the card. The fixture's scene has none of these screens, so small helpers build each one with
 * only the parts a test reads. Most checks follow one path, where an action changes the economy or
 * the timeline, frames let the screen catch up, and the labels, buttons and coins are then
 * compared.
 */
#include "FlightFixture.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/flight/FlightHud.h"
#include "game/flight/FlightInterface.h"
#include "game/flight/FlightSettlement.h"
#include "game/flight/ObjectiveQueue.h"
#include "game/host/Constant.h"
#include "game/plane/PlaneView.h"
#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include <memory>
#include <vector>

using namespace game;

namespace {

engine::Label* NewLabel(engine::Scene& s, const char* name) {
    return s.CreateObject(name)->AddComponent<engine::Label>();
}

// The helpers add objects to the scene that is already loaded, so Load has to come first. The
// returned pointers belong to the scene and last no longer than it does.
class WayOutTest : public FlightFixture {
protected:
    FlightHud* AddHud() {
        engine::Scene& s = *engine.scene();
        // Wired before it wakes, as the scene builder does.
        s.BeginBatch();
        auto* hud = s.CreateObject("Hud")->AddComponent<FlightHud>();
        hud->earningsText = NewLabel(s, "Earnings");
        hud->earningsGainText = NewLabel(s, "Gain");
        hud->ticketText = NewLabel(s, "Ticket");
        hud->profitText = NewLabel(s, "Profit");
        s.EndBatch();
        return hud;
    }

    ObjectiveQueue* AddObjectives() {
        engine::Scene& s = *engine.scene();
        auto* queue = s.CreateObject("Objectives")->AddComponent<ObjectiveQueue>();
        queue->objectiveText = NewLabel(s, "ObjectiveText");
        return queue;
    }

    // The settlement card on a shown rematch screen, with its four buttons.
    FlightSettlement* AddCard() {
        engine::Scene& s = *engine.scene();
        s.BeginBatch();
        // The buttons are children of the screen, so whether they count as shown depends on the
        // screen being active too.
        engine::GameObject* screen = s.CreateObject("RematchUI");
        auto* card = screen->AddComponent<FlightSettlement>();
        auto button = [&](const char* name) {
            return s.CreateObject(name, screen->transform())->AddComponent<engine::Button>();
        };
        card->replayButton = button("Replay");
        card->reviveButton = button("Revive");
        card->homeButton = button("Home");
        card->doubleButton = button("Double");
        card->earningsText = NewLabel(s, "ResultEarnings");
        card->profitText = NewLabel(s, "ResultProfit");
        card->ticketText = NewLabel(s, "ResultTicket");
        card->distanceText = NewLabel(s, "ResultDistance");
        card->stampImage = s.CreateObject("Stamp", screen->transform())->AddComponent<engine::Image>();
        card->snapshot = s.CreateObject("Photo", screen->transform())->AddComponent<engine::Image>();
        // Ending the batch wakes the card, by which time every reference it may read is in place.
        s.EndBatch();
        return card;
    }

    // A reference that was never set counts as not shown, and so does a button whose parent is
    // hidden.
    static bool Shown(const engine::Ref<engine::Button>& b) { return b && b->IsActiveAndEnabled(); }
};

} // namespace

TEST_F(WayOutTest, GainsWithinOneSecondAddUpInOneLabel) {
    Load(0);
    Fly(0);
    FlightHud* hud = AddHud();
    Run(0.1f);
    // The second gain comes half a second after the first, while its label is still up, so the two
    // are added to +25 and the second starts the wait anew.
    Economy()->AddEarnings(10);
    Run(0.5f);
    Economy()->AddEarnings(15);
    Run(0.1f);
    EXPECT_EQ(hud->earningsGainText->text, "+25");
    EXPECT_TRUE(hud->earningsGainText->gameObject()->activeSelf());
    // Now 1.1 s have passed since the last gain, so the label is gone. The counter has also had
    // time to reach its target, and the profit equals the earnings because route 0 is free.
    Run(1.0f);
    EXPECT_FALSE(hud->earningsGainText->gameObject()->activeSelf()) << "a gain shows for one second";
    EXPECT_EQ(hud->DisplayedEarnings(), 25) << "the counter has rolled to the total";
    EXPECT_EQ(hud->earningsText->text, "当前收益：25");
    EXPECT_EQ(hud->ticketText->text, "本局机票：0");
    EXPECT_EQ(hud->profitText->text, "当前利润：25");
    // The earlier 25 must not be carried over, since its label had already closed.
    Economy()->AddEarnings(7);
    Run(0.1f);
    EXPECT_EQ(hud->earningsGainText->text, "+7") << "after a second a new gain starts";
}

TEST_F(WayOutTest, CounterStopsDuringTheExitPauseAndRollsDownWithoutAGain) {
    Load(0);
    Fly(0);
    FlightHud* hud = AddHud();
    Run(0.1f);
    Economy()->AddEarnings(100);
    Run(0.1f);
    // Only a tenth of a second has passed, so the counter is normally still on its way. Its value
    // is stored rather than assumed, and the pause must keep exactly that number.
    const int rolled = hud->DisplayedEarnings();
    Game()->SetExitPause(true);
    Run(0.5f);
    EXPECT_EQ(hud->DisplayedEarnings(), rolled) << "paused: the counter holds";
    Game()->SetExitPause(false);
    Run(1.0f);
    EXPECT_EQ(hud->DisplayedEarnings(), 100);
    // Writing the field skips AddEarnings, so the display has to notice the change by itself. It
    // rolls down to 40 as it would roll up, but a loss is not announced as a gain.
    Economy()->Earnings = 40; // a change that raised no event
    Run(0.1f);
    EXPECT_FALSE(hud->earningsGainText->gameObject()->activeSelf()) << "a drop shows no gain";
    Run(1.0f);
    EXPECT_EQ(hud->DisplayedEarnings(), 40);
}

TEST_F(WayOutTest, ObjectiveTextForFireIceAndVolcanoInTheRedPhase) {
    Load(0);
    ObjectiveQueue* queue = AddObjectives();
    Run(0.05f);
    EXPECT_FALSE(queue->objectiveText->gameObject()->activeSelf()) << "hidden in the menu";
    Fly(0);
    Timeline()->TriggerFire(2);
    Timeline()->TriggerRandomIce(1);
    // The timeline now reports a volcano ahead as well, so three kinds of objective are open at
    // once and their order in the text can be checked.
    Timeline()->SetScenario(0, 20.0f);
    queue->RefreshObjectives();
    ASSERT_TRUE(queue->objectiveText->gameObject()->activeSelf());
    // Flip to the red phase of the blink.
    queue->isRed = false;
    queue->flashTimer = 0.01f;
    Run(0.02f);
    ASSERT_TRUE(queue->isRed);
    queue->RefreshObjectives();
    // Fire and ice are urgent and take the red of the blink, while the volcano keeps its own
    // yellow even in this phase.
    EXPECT_EQ(queue->objectiveText->text, "<color=#FF4D4D>• 扑灭火焰！</color>\n"
                                          "<color=#FF4D4D>• 清除机翼积冰！</color>\n"
                                          "<color=#FFE66D>• 避开火山！</color>");
    Run(0.5f);
    EXPECT_FALSE(queue->isRed) << "urgent entries blink every half second";
    queue->RefreshObjectives();
    // The first 15 characters are exactly the opening colour tag of the first entry, which is
    // white in the other phase.
    EXPECT_EQ(queue->objectiveText->text.substr(0, 15), "<color=#FFFFFF>");
}

TEST_F(WayOutTest, ObjectivesKeepTheirIdentityWhileTheTaskStaysOpen) {
    Load(0);
    ObjectiveQueue* queue = AddObjectives();
    Fly(0);
    Timeline()->BreakHull(0);
    queue->RefreshObjectives();
    ASSERT_EQ(queue->CurrentObjectives().size(), 1u);
    // The entry is kept to be compared later. Its identity is tied to the outbreak, not to the
    // number of broken parts.
    const auto hull = queue->CurrentObjectives()[0];
    Timeline()->BreakHull(1);
    queue->RefreshObjectives();
    EXPECT_EQ(queue->CurrentObjectives()[0], hull) << "a second breach keeps the entry";
    Timeline()->RepairHullPart(0);
    Timeline()->RepairHullPart(1);
    Timeline()->TriggerFire(0);
    queue->RefreshObjectives();
    const auto fire = queue->CurrentObjectives()[0];
    // The fire goes out before the objective is completed, as when a repair and a click cross. The
    // stale entry has to be refused, or it could act on a task that is already closed.
    Timeline()->PutOffFire(0);
    EXPECT_FALSE(queue->CompleteObjective(fire)) << "the fire is out: a late completion does nothing";
    Timeline()->BreakHull(2);
    queue->RefreshObjectives();
    EXPECT_NE(queue->CurrentObjectives()[0], hull) << "a new outbreak is a new entry";
    // Completing an entry that is still open does the repair itself, so no broken part is left.
    EXPECT_TRUE(queue->CompleteObjective(queue->CurrentObjectives()[0]));
    EXPECT_FALSE(Timeline()->HasHullsBroken());
}

// The stamp falls from 1.8 to 0.88 of its size, springs back to 1.08 and settles at 1. Past the
// last key it holds that size.
TEST(StampScale, KeysOfTheSlam) {
    EXPECT_FLOAT_EQ(FlightSettlement::StampScale(0.0f), 1.8f);
    EXPECT_FLOAT_EQ(FlightSettlement::StampScale(0.45f), 0.88f);
    EXPECT_FLOAT_EQ(FlightSettlement::StampScale(0.7f), 1.08f);
    EXPECT_FLOAT_EQ(FlightSettlement::StampScale(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(FlightSettlement::StampScale(2.0f), 1.0f);
    // Between the first two keys the size has to lie strictly between their values, which shows a
    // movement and not a jump; the exact curve is left open.
    EXPECT_GT(FlightSettlement::StampScale(0.2f), 0.88f);
    EXPECT_LT(FlightSettlement::StampScale(0.2f), 1.8f);
}

TEST_F(WayOutTest, CardAfterACrashShowsTheRefundAndNoDouble) {
    // Four levels of insurance return 20% of a ticket.
    SetLevel(FleetUpgrade::Insurance, 4);
    Load(5000);
    engine.scene()->CreateObject("Bridge")->AddComponent<Constant>();
    // The card's photo needs a camera to take it, and this test checks the photo.
    engine::GameObject* eye = engine.scene()->CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    FlightSettlement* card = AddCard();
    Fly(2);
    Economy()->AddEarnings(500);
    Game()->FinishGame(false);
    // The ticket of 3900 leaves 1100 of the 5000 coins, and a fifth of it, 780, comes back. The
    // earnings of 500 are lost and never reach the coins.
    EXPECT_EQ(Coins()->currentMoney, 1100 + 780) << "the refund is paid when the plane goes down";
    // The end of a crash plays out over several seconds before the picture freezes, so the card is
    // checked only after that.
    Run(5.5f);
    ASSERT_TRUE(Game()->endPolaroid);
    ASSERT_TRUE(Game()->cameraPolaroidFreeze);
    EXPECT_EQ(Coins()->currentMoney, 1880) << "the freeze settles nothing more";
    card->Refresh();
    EXPECT_EQ(card->earningsText->text, "本局收益：500（坠机将失去全部收益）");
    // The lost earnings do not count in the profit: 780 - 3900 = -3120.
    EXPECT_EQ(card->profitText->text, "本局利润：-3120（含机队保险返还 780）");
    EXPECT_EQ(card->ticketText->text, "本局机票：3900");
    EXPECT_FALSE(Shown(card->replayButton));
    EXPECT_TRUE(Shown(card->reviveButton));
    EXPECT_TRUE(Shown(card->homeButton));
    EXPECT_FALSE(Shown(card->doubleButton));
    EXPECT_FALSE(card->ShowsSuccessStamp());
    // The card must show the very same picture that the view holds, not a second copy.
    auto photo = Economy()->View->Snapshot();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 800);
    EXPECT_EQ(photo->height(), 450);
    EXPECT_EQ(card->snapshot->picture, photo);
}

TEST_F(WayOutTest, EscapeCardDoublesOnceAndATutorialEscapeOffersNoReplay) {
    Load(0);
    engine.scene()->CreateObject("Bridge")->AddComponent<Constant>();
    FlightSettlement* card = AddCard();
    Fly(0);
    Economy()->AddEarnings(1234);
    // The mark is set by hand after the flight has begun, which makes this flight count as a
    // tutorial without playing one.
    Economy()->IsTutorialFlight = true;
    Game()->FinishGame(true);
    // An escape pays the earnings into the coins at once, before the card appears.
    EXPECT_EQ(Coins()->currentMoney, 1234);
    Run(0.5f);
    card->Refresh();
    EXPECT_TRUE(card->ShowsSuccessStamp());
    EXPECT_FALSE(Shown(card->replayButton)) << "a route begun in the tutorial is not replayed";
    EXPECT_FALSE(Shown(card->reviveButton));
    EXPECT_TRUE(Shown(card->doubleButton));
    // Hiding the button is not enough: calling the action directly must not store a replay either.
    card->Replay();
    EXPECT_FALSE(engine::Prefs::HasKey(FlightInterface::ReplayRouteKey));

    // Doubling pays the earnings a second time, so both the coins and the figure on the card go
    // from 1234 to 2468.
    card->WatchDoubleVideo();
    EXPECT_EQ(Coins()->currentMoney, 2468);
    EXPECT_EQ(card->earningsText->text, "本局收益：2468");
    EXPECT_FALSE(Shown(card->doubleButton));
    card->WatchDoubleVideo();
    // The economy itself refuses a second doubling, so the limit does not depend on the button
    // being hidden.
    EXPECT_FALSE(Economy()->DoubleSettlementReward());
    EXPECT_EQ(Coins()->currentMoney, 2468) << "a second double pays nothing";
}

TEST_F(WayOutTest, ReplayStoresTheRouteOneUp) {
    Load(5000);
    FlightSettlement* card = AddCard();
    Fly(1);
    Game()->FinishGame(true);
    Run(0.5f);
    card->Refresh();
    EXPECT_TRUE(Shown(card->replayButton));
    card->Replay();
    // Route 1 is stored as 2. Adding one keeps 0 free, so a stored route 0 can be told from a key
    // that is absent and reads as the default 0.
    EXPECT_EQ(engine::Prefs::GetInt(FlightInterface::ReplayRouteKey, 0), 2);
}

TEST_F(WayOutTest, PhotographFramesThePlaneAndPutsTheCameraBack) {
    Load(0);
    engine::Scene& s = *engine.scene();
    engine::GameObject* eye = s.CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    auto* cam = eye->AddComponent<engine::Camera>();
    eye->transform()->SetPosition(engine::Vec3(1, 2, 3));
    // Lens, near plane and mask get values that differ from those used for the photo, so a setting
    // that is not put back shows up at the end.
    cam->fieldOfView = 65.0f;
    cam->nearClipPlane = 0.05f;
    cam->cullingMask = 1u;
    // The plane view's body: one box, 10 long, seen from behind and below when framed.
    engine::GameObject* plane = s.CreateObject("Plane");
    auto* view = plane->AddComponent<PlaneView>();
    view->PlaneAnim = plane->AddComponent<engine::Animator>();
    engine::GameObject* hull = s.CreateObject("Hull", plane->transform());
    // Centred on the origin, the box reaches from -1 to 1 across and from -5 to 5 along, which
    // gives the corners used below.
    hull->transform()->SetLocalScale(engine::Vec3(2, 2, 10));
    hull->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box, engine::Vec4(1));
    // The camera's mask holds only layer 0, so the plane on layer 11 would be missing from the
    // picture unless framing adds its layer.
    hull->SetLayer(11);

    FlightInterface* photo = Economy()->View.Get();
    // FrameAircraft alone moves the camera and leaves it there, so the chosen view can be examined
    // before any picture is taken.
    ASSERT_TRUE(photo->FrameAircraft(*cam));
    const engine::Vec3 from = cam->transform()->position();
    EXPECT_LT(from.z, -5.0f) << "behind the plane";
    EXPECT_LT(from.y, 0.0f) << "somewhat below it";
    EXPECT_EQ(cam->fieldOfView, 50.0f);
    EXPECT_NE(cam->cullingMask & (1u << 11), 0u) << "the plane's layer is drawn";
    // Every corner of the hull lies inside the view.
    for (int k = 0; k < 8; ++k) {
        // The three lowest bits of k choose the sign on each axis, so 0 to 7 covers all eight
        // corners. A viewport position from 0 to 1 is inside the picture, and a positive depth
        // means in front of the camera.
        const engine::Vec3 corner((k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 5.0f : -5.0f);
        const engine::Vec3 v = cam->WorldToViewportPoint(corner);
        EXPECT_GT(v.z, 0.2f);
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.x, 1.0f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, 1.0f);
    }

    // The camera is set back by hand because the framing above changed it; otherwise the
    // comparison after the snapshot would start from the wrong values.
    eye->transform()->SetPosition(engine::Vec3(1, 2, 3));
    cam->fieldOfView = 65.0f;
    cam->nearClipPlane = 0.05f;
    cam->cullingMask = 1u;
    photo->CaptureSnapshot(true);
    ASSERT_TRUE(photo->Snapshot());
    EXPECT_EQ(photo->Snapshot()->width(), 800);
    EXPECT_EQ(photo->Snapshot()->height(), 450);
    EXPECT_EQ(cam->transform()->position(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(cam->fieldOfView, 65.0f);
    EXPECT_EQ(cam->nearClipPlane, 0.05f);
    EXPECT_EQ(cam->cullingMask, 1u);
    // The snapshot is drawn into a texture. If that stayed attached, the camera would go on
    // drawing into it and no longer to the screen.
    EXPECT_EQ(cam->targetTexture, nullptr);
}
