/*
 * Loads the complete game scene and checks the seated passengers: their places, their links to
 * interaction points, bubbles and hull panels, what a player's gaze meets, and how heads turn
 * after a prank. SetUp runs one frame and then collects the passengers once. The tests rely on
 * that list being in seat order, with row r and column c at index r * SeatColumns + c.
 */
#include "content/CabinLayout.h"
#include "content/GameScene.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/flight/ScenarioManager.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"
#include "game/passengers/Passenger.h"
#include "game/passengers/PassengerDemandBubble.h"
#include "game/player/InteractionPoint.h"
#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <vector>
#include "support/ReturningPlayer.h"

using namespace engine;
using game::InteractableType;
using game::InteractionPoint;
using game::Passenger;
namespace L = content::CabinLayout;

namespace {

class PassengerSeating : public testing::Test {
protected:
    void SetUp() override {
        // The clock is static and may hold time from an earlier test, so it is reset before the
        // scene is built.
        Time::Reset();
        test_support::MarkTutorialSeen();
        engine.RegisterScene(0, "Game", content::BuildGameScene);
        engine.LoadSceneNow(0);
        // One short frame lets the new objects run their first update before tests inspect them.
        engine.Frame(0.02f);
        passengers = engine.scene()->FindObjectsOfType<Passenger>(true);
    }
    void TearDown() override { Physics::ResetLayerCollisionMatrix(); }

    // The interaction point the first thing along a ray belongs to, if any.
    static const InteractionPoint* FirstPoint(Vec3 from, Vec3 to) {
        // `to` only sets the direction: the ray runs 6 units and may hit something beyond it. The
        // two points must differ, as a zero vector cannot be normalised. Triggers count as hits.
        RaycastHit hit;
        if (!Physics::Raycast(from, glm::normalize(to - from), hit, 6.0f, Physics::AllLayers,
                              QueryTriggerInteraction::Collide))
            return nullptr;
        // Null has two meanings for the caller: nothing was hit, or the first thing hit belongs to
        // no interaction point. Whatever lies behind that first hit is not considered.
        return hit.collider->GetComponentInParent<InteractionPoint>();
    }

    Engine engine;
    std::vector<Passenger*> passengers;
};

TEST_F(PassengerSeating, EverySeatHasItsOwnPassengerWithAPointAndABubble) {
    // An ASSERT, because the loops below index the list by seat and would run past its end if it
    // were short.
    ASSERT_EQ(passengers.size(), static_cast<size_t>(L::SeatRows * L::SeatColumns));
    std::vector<game::PassengerDemandBubble*> bubbles = engine.scene()->FindObjectsOfType<game::PassengerDemandBubble>(true);
    std::set<std::tuple<float, float, float>> shirts;
    for (int r = 0; r < L::SeatRows; ++r)
        for (int c = 0; c < L::SeatColumns; ++c) {
            Passenger* p = passengers[static_cast<size_t>(r * L::SeatColumns + c)];
            const Vec3 seat = L::SeatPosition(r, c);
            const Vec3 at = p->transform()->position();
            EXPECT_NEAR(at.x, seat.x, 1e-3f);
            EXPECT_NEAR(at.z, seat.z, 0.2f);
            // Its hips rest on the cushion.
            EXPECT_NEAR(p->transform()->FindDeep("hips")->position().y, L::SeatCushionHeight + 0.09f * p->transform()->localScale().y, 0.01f);
            EXPECT_TRUE(p->animator) << "passenger " << r << "_" << c;
            EXPECT_EQ(p->eyes.size(), 2u);
            EXPECT_TRUE(p->seatBelt);
            auto* point = p->GetComponentInChildren<InteractionPoint>();
            ASSERT_NE(point, nullptr);
            EXPECT_EQ(point->Type, InteractableType::Passenger);
            EXPECT_EQ(point->p.Get(), p);
            // Exactly one bubble must name this passenger as owner; 0 means it has none, and 2
            // means a bubble was linked to the wrong passenger.
            int owned = 0;
            for (auto* b : bubbles) owned += b->owner.Get() == p ? 1 : 0;
            EXPECT_EQ(owned, 1);
            const Vec4 shirt = p->transform()->FindDeep("spine.mesh")->gameObject()->GetComponent<MeshRenderer>()->material.color;
            // The set drops repeated colours, so its size is the number of different shirts.
            shirts.insert({shirt.r, shirt.g, shirt.b});
        }
    EXPECT_GE(shirts.size(), 8u) << "the cabin is dressed in many colours";
}

TEST_F(PassengerSeating, EachHullPanelFrightensTheFourPassengersBesideIt) {
    auto* timeline = game::ScenarioManager::Instance;
    ASSERT_NE(timeline, nullptr);
    auto lists = timeline->HullPassengers();
    for (size_t panel = 0; panel < lists.size(); ++panel) {
        ASSERT_EQ(lists[panel]->size(), 4u) << panel;
        const Vec3 hull = L::HullPanels[panel];
        for (const auto& ref : *lists[panel]) {
            ASSERT_TRUE(ref);
            const Vec3 seat = ref->seatPosition;
            // Seat and panel are held against the same aisle edge, so equal answers put both on
            // the left or both on the other side.
            EXPECT_EQ(seat.x < L::AisleMinX, hull.x < L::AisleMinX) << "same side of the aisle";
            EXPECT_LT(std::fabs(seat.z - hull.z), 2.0f);
        }
    }
}

TEST_F(PassengerSeating, ALookDownFindsThePassengerWhileTheSeatAndTheWindowStayReachable) {
    const Vec3 eye(4.3f, 1.62f, L::RowZ[3]);
    Passenger* aisleSide = passengers[static_cast<size_t>(3 * L::SeatColumns + L::LeftAisleColumn)];
    // At the passenger's head: the passenger.
    const InteractionPoint* head = FirstPoint(eye, Vec3(L::ColumnX[L::LeftAisleColumn], 1.5f, L::RowZ[3]));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->p.Get(), aisleSide);
    // Lower, at the seat: the chair.
    const Vec3 down = eye + Vec3(-std::cos(glm::radians(20.0f)), -std::sin(glm::radians(20.0f)), 0.0f);
    const InteractionPoint* seat = FirstPoint(eye, down);
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->Type, InteractableType::Chair);
    // Level across the cabin: over the passengers' heads to the window wall.
    const InteractionPoint* level = FirstPoint(eye, eye + Vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(level == nullptr || level->Type != InteractableType::Passenger);
}

} // namespace

namespace {

TEST_F(PassengerSeating, HeadsTurnToThePlayerAfterALoudPrankNoFasterThan100DegreesASecondAndNoFurtherThan30) {
    auto* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    // The route is begun before the game starts, and the local player is read only after a further
    // frame.
    ASSERT_TRUE(game::FlightEconomy::Instance->BeginRoute(0, false));
    gm->RPC_Gamestart();
    engine.Frame(0.02f);
    game::Player* player = gm->localPlayer.Get();
    ASSERT_NE(player, nullptr);
    // The player stands level with the passenger on seat 13, well to its right: 90 degrees off.
    Passenger* p = passengers[13];
    const Vec3 seat = p->seatPosition;
    player->transform()->SetPosition(Vec3(seat.x + 3.0f, 0.0f, seat.z));
    // The body is moved along with the transform, as physics could otherwise carry the player back
    // to the body's old place.
    if (player->RB) player->RB->SetPosition(Vec3(seat.x + 3.0f, 0.0f, seat.z));
    p->StartPrank("小鞭炮");
    engine.Frame(0.1f);
    // One frame of 0.1 s at 100 degrees a second gives 10 degrees.
    EXPECT_NEAR(p->attentionYaw, 10.0f, 0.5f) << "100 degrees a second";
    // Another 1.0 s would allow 100 degrees more, so it is the limit that holds the angle at 30.
    for (int i = 0; i < 20; ++i) engine.Frame(0.05f);
    EXPECT_NEAR(p->attentionYaw, 30.0f, 0.01f) << "never beyond 30 degrees";
    // These 2.0 s bring the total to 3.1 s, just past the 3 s of attention. About 0.1 s of turning
    // back takes off some 10 degrees, so the head must still be turned; a snap straight to 0 would
    // fail here.
    for (int i = 0; i < 40; ++i) engine.Frame(0.05f);
    EXPECT_GT(p->attentionYaw, 0.0f) << "turning back at 100 degrees a second";
    // Turning back from 30 degrees takes 0.3 s, so 0.5 s is ample, and the angle must stop at 0
    // and not swing past it.
    for (int i = 0; i < 10; ++i) engine.Frame(0.05f);
    EXPECT_NEAR(p->attentionYaw, 0.0f, 0.01f) << "looks ahead again once the 3 s are over";
}

} // namespace
