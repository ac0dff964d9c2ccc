/*
 * Checks how steering input, wing ice and flight state reach the controls, the engine sound, the
 * jump zone and the status diagram. The first tests feed plain numbers to PlaneSteeringRules. The
 * others load a scene through PlaneFixture, where each test adds its own objects in a callback,
 * then start the flight and step frames of 0.02 s. Most of them write damage straight into the
 * ScenarioManager's lists and run a frame, because the parts under test pick up the change during
 * the frame. Load must come before Fly, since Fly uses the instances the scene creates.
 */
#include "content/FlightSlotsBuilder.h"
#include "content/PlayerTemplate.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/bots/Bot.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/ParachuteZone.h"
#include "game/plane/PlaneSteering.h"
#include "game/plane/PlaneSteeringRules.h"
#include "game/plane/PlaneView.h"
#include "game/player/Player.h"
#include "game/progression/CurrencyManager.h"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace game;
using engine::Vec2;
using engine::Vec3;

namespace {

// The game controller, the flight timeline with its slots, and whatever the test adds.
class PlaneFixture : public testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::CloseWithoutSaving();
        engine::Time::Reset();
        engine::Random::InitState(7);
    }
    void TearDown() override {
        // The time scale is global, so it is put back to 1 for whichever test runs next.
        engine::Time::SetTimeScale(1.0f);
        engine::Prefs::CloseWithoutSaving();
    }
    void Load(std::function<void(engine::Scene&, GameManager&)> extra) {
        // The callback is copied into the scene builder because the engine holds the builder after
        // registration. A reference to the parameter would dangle once Load returns.
        engine.RegisterScene(0, "Plane", [extra](engine::Scene& s) {
            s.CreateObject("Coins")->AddComponent<CurrencyManager>();
            auto* gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            content::BuildFlightSlots(s, s.CreateObject("Cabin"));
            gm->playerTemplate = content::PlayerTemplate();
            // No bots join by themselves, so the only ones present are those a test creates.
            gm->offlineBotCount = 0;
            // Runs last, so the callback can rely on the game manager and the flight slots being
            // there.
            if (extra) extra(s, *gm);
        });
        engine.LoadSceneNow(0);
        engine.Frame(0.02f);
    }
    void Fly() {
        // A fatal assertion leaves only this helper, not the calling test, so later failures in a
        // test may start here.
        ASSERT_TRUE(FlightEconomy::Instance->BeginRoute(0, false));
        GameManager::Instance->RPC_Gamestart();
        ScenarioManager::Instance->StartFlight();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    static void Place(Player* p, Vec3 at) {
        p->transform()->SetPosition(at);
        if (auto* rb = p->GetComponent<engine::Rigidbody>()) {
            // The body gets the same position as the transform, otherwise the physics could move
            // the player back. Kinematic keeps gravity and contacts from shifting it before it is
            // measured.
            rb->SetPosition(at);
            rb->SetIsKinematic(true);
        }
    }
    engine::Engine engine;
};

} // namespace

TEST(PlaneSteeringRules, WingIcePullsToItsSideAndBothWingsCancel) {
    struct Case {
        std::vector<bool> ice;
        float pull;
    };
    // The first half of the list is the left wing and pulls to -1, the second half is the right
    // wing and pulls to +1. Two iced spots on one wing pull no harder than one, and an empty list
    // gives 0.
    for (const Case& c : {Case{{false, false, false, false}, 0.0f}, Case{{true, false, false, false}, -1.0f},
                          Case{{true, true, false, false}, -1.0f}, Case{{false, false, false, true}, 1.0f},
                          Case{{false, true, true, false}, 0.0f}, Case{{true, true, true, true}, 0.0f},
                          Case{{true}, -1.0f}, Case{{}, 0.0f}})
        EXPECT_EQ(PlaneSteeringRules::IcePull(c.ice), c.pull);
}

TEST(PlaneSteeringRules, InputsOfTheSeatsAndTheBot) {
    // The input (1, 1) is 1.41 long and is shortened to 0.75 in the same direction, about 0.53 on
    // each axis.
    EXPECT_NEAR(glm::length(PlaneSteeringRules::LimitBotInput(Vec2(1.0f, 1.0f))), 0.75f, 1e-5f);
    EXPECT_EQ(PlaneSteeringRules::LimitBotInput(Vec2(0.3f, -0.2f)), Vec2(0.3f, -0.2f)) << "short inputs stay";
    // An input that is not a number becomes zero, so it cannot spread into the steering.
    EXPECT_EQ(PlaneSteeringRules::LimitBotInput(Vec2(NAN, 1.0f)), Vec2(0.0f));
    // The second seat clamps first, then the navigator's 1.3.
    EXPECT_NEAR(PlaneSteeringRules::SecondSeatInput(Vec2(3.0f, -2.0f), true).x, 1.3f, 1e-6f);
    EXPECT_NEAR(PlaneSteeringRules::SecondSeatInput(Vec2(3.0f, -2.0f), true).y, -1.3f, 1e-6f);
    EXPECT_EQ(PlaneSteeringRules::SecondSeatInput(Vec2(3.0f, 0.5f), false), Vec2(1.0f, 0.5f));
    EXPECT_NEAR(PlaneSteeringRules::FirstSeatInput(Vec2(1.0f, 0.0f), true).x, 1.3f, 1e-6f);
}

TEST(PlaneSteeringRules, EnginePitchStaysWithinItsRange) {
    struct Case {
        Vec2 previous, current;
        float dt;
    };
    // Beside ordinary changes these cover a frame of no length, a quotient of 1e39 that overflows
    // a float, and an input that is not a number. A pitch that was not a number would fail both
    // comparisons.
    for (const Case& c : {Case{Vec2(0), Vec2(0), 0.016f}, Case{Vec2(0), Vec2(0.001f, 0), 0.016f},
                          Case{Vec2(-3, -3), Vec2(3, 3), 0.016f}, Case{Vec2(0), Vec2(1, 0), 0.0f},
                          Case{Vec2(0), Vec2(1e30f, 0), 1e-9f}, Case{Vec2(0), Vec2(NAN, 0), 0.016f}}) {
        const float pitch = PlaneSteeringRules::EnginePitch(c.previous, c.current, c.dt, 1.5f);
        EXPECT_GE(pitch, 0.8f);
        EXPECT_LE(pitch, 1.5f);
    }
    EXPECT_FLOAT_EQ(PlaneSteeringRules::EnginePitch(Vec2(0), Vec2(0), 0.016f, 1.5f), 0.8f) << "still: lowest";
    // The input moves by 1 in 0.016 s, a rate of 62.5 per second, which is enough to reach the top
    // of the range.
    EXPECT_FLOAT_EQ(PlaneSteeringRules::EnginePitch(Vec2(0), Vec2(1, 0), 0.016f, 1.5f), 1.5f) << "a jerk: highest";
}

TEST(PlaneSteeringRules, PilotLookCentresOnlyWhileSteeringWithAnIdleView) {
    const Vec2 look(20.0f, 170.0f);
    // After the look come the view input, the steering, the frame time, the centring speed and the
    // pitch and yaw to centre on. The first three calls each block one condition and must return
    // the look exactly unchanged.
    EXPECT_EQ(PlaneSteeringRules::CentredLook(look, Vec2(0), Vec2(1, 0), 0.1f, 0.0f, -5.0f, -170.0f), look)
        << "speed 0 never centres";
    EXPECT_EQ(PlaneSteeringRules::CentredLook(look, Vec2(0.5f, 0), Vec2(1, 0), 0.1f, 5.0f, -5.0f, -170.0f), look)
        << "the player moves the view";
    EXPECT_EQ(PlaneSteeringRules::CentredLook(look, Vec2(0), Vec2(0.05f, 0), 0.1f, 5.0f, -5.0f, -170.0f), look)
        << "no steering";
    const Vec2 centred = PlaneSteeringRules::CentredLook(look, Vec2(0), Vec2(1, 0), 0.1f, 5.0f, -5.0f, -170.0f);
    // Speed 5 over 0.1 s gives an exponent of 0.5, so about 39% of the remaining angle is covered
    // in this step.
    const float f = 1.0f - std::exp(-0.5f);
    // The pitch goes from 20 towards -5 and lands near 10.2. The yaw goes from 170 up towards 190,
    // which is -170, and lands near 177.9 instead of turning back through 340 degrees.
    EXPECT_NEAR(centred.x, 20.0f + f * -25.0f, 1e-4f);
    EXPECT_NEAR(centred.y, 170.0f + f * 20.0f, 1e-4f) << "the short way round, across 180";
}

TEST_F(PlaneFixture, SteeringCommandTakesIceAndTheBotsLimitedInput) {
    PlaneSteering* steering = nullptr;
    Bot* bot = nullptr;
    // The locals are captured by reference and filled while Load builds the scene, so they are
    // valid as soon as it returns.
    Load([&](engine::Scene& s, GameManager&) {
        steering = s.CreateObject("Seat1")->AddComponent<PlaneSteering>();
        bot = s.CreateObject("CrewMate")->AddComponent<Bot>();
    });
    Fly();
    ScenarioManager* timeline = ScenarioManager::Instance;
    // The lists assigned below have four entries, so the test first makes sure that the flight
    // uses four ice spots.
    ASSERT_EQ(timeline->IceBools.size(), 4u);

    timeline->IceBools = {true, false, false, false};
    Frames(1);
    EXPECT_EQ(steering->currentHorizontal, -1.0f) << "left-wing ice pulls left with no input";
    timeline->IceBools = {false, true, true, false};
    Frames(1);
    EXPECT_EQ(steering->currentHorizontal, 0.0f) << "ice on both wings cancels out";
    // The ice is cleared so that the next command comes from the bot alone.
    timeline->IceBools = {false, false, false, false};

    ASSERT_TRUE(steering->TryAssignBot(bot));
    steering->SetBotInput(bot, Vec2(1.0f, 1.0f));
    // The limit is applied when the input is stored, before any frame has run.
    EXPECT_NEAR(glm::length(steering->botInput), 0.75f, 1e-5f);
    Frames(1);
    // The limited diagonal has equal parts, so the horizontal command is 0.75 / 1.414, about 0.53.
    EXPECT_NEAR(steering->currentHorizontal, 0.75f / std::sqrt(2.0f), 1e-5f);
    EXPECT_TRUE(steering->isMoving);

    Bot* other = engine.scene()->CreateObject("Other")->AddComponent<Bot>();
    EXPECT_FALSE(steering->TryAssignBot(other)) << "one bot flies at a time";
    steering->ReleaseBot(bot);
    EXPECT_EQ(steering->BotPilot(), nullptr);

    // The seat can be taken again by the same bot after its release. It has to be occupied here
    // for the drop below to mean anything.
    ASSERT_TRUE(steering->TryAssignBot(bot));
    timeline->FinishFlight();
    Frames(1);
    EXPECT_EQ(steering->BotPilot(), nullptr) << "a crashed flight drops the bot's input";
}

TEST_F(PlaneFixture, EnginePitchFollowsTheSteeringAndStaysInRange) {
    PlaneSteering* steering = nullptr;
    Load([&](engine::Scene& s, GameManager&) { steering = s.CreateObject("Seat1")->AddComponent<PlaneSteering>(); });
    Fly();
    engine::AudioSource* sound = ScenarioManager::Instance->flightSound.Get();
    ASSERT_NE(sound, nullptr);
    // With no ice and no input the command stays still, which settles the pitch at its lowest
    // value before the jump.
    Frames(2);
    EXPECT_FLOAT_EQ(sound->pitch, 0.8f);
    // The command goes from 0 to -1 within one frame of 0.02 s, a rate of 50 per second, and that
    // drives the pitch to its upper limit.
    ScenarioManager::Instance->IceBools = {true, false, false, false};
    Frames(1);
    EXPECT_FLOAT_EQ(sound->pitch, 1.5f) << "without an outside animator the command's own jump counts";
}

TEST_F(PlaneFixture, ZoneNeedsTheRevealAndTheInnerCircleOfItsBox) {
    ParachuteZone* zone = nullptr;
    PlaneView* view = nullptr;
    engine::Animator* scenery = nullptr;
    Load([&](engine::Scene& s, GameManager&) {
        engine::GameObject* cabin = s.CreateObject("PlaneCabin");
        view = cabin->AddComponent<PlaneView>();
        // A ten-second climb the reveal waits for.
        scenery = s.CreateObject("Scenery")->AddComponent<engine::Animator>();
        const int layer = scenery->AddLayer("Base");
        // The idle state is the default, so the climb does not run until something plays
        // PlayState.
        scenery->AddState(layer, {"Idle", 1.0f, true, nullptr}, true);
        scenery->AddState(layer, {PlaneView::PlayState, 10.0f, false, nullptr});
        view->startingScene = scenery;
        engine::GameObject* z = s.CreateObject("Zone", cabin->transform());
        z->transform()->SetPosition(Vec3(5.0f, 0.0f, 1.0f));
        // A box wider than the circle the zone is entered in.
        auto* area = z->AddComponent<engine::BoxCollider>(Vec3(4.0f, 2.0f, 4.0f), Vec3(0.0f, 1.0f, 0.0f));
        // The zone takes only the shape from this collider. Disabled, it cannot push the player
        // who stands in it.
        area->SetEnabled(false);
        zone = z->AddComponent<ParachuteZone>();
        zone->area = area;
        zone->marker = s.CreateObject("Marker", z->transform());
    });
    Fly();
    Player* player = GameManager::Instance->localPlayer.Get();
    ASSERT_NE(player, nullptr);
    Place(player, Vec3(5.0f, 0.0f, 1.0f));
    // Five frames are 0.1 s of the ten-second climb, long before the reveal.
    Frames(5);
    EXPECT_TRUE(view->planeFlying);
    EXPECT_FALSE(view->ParachuteReady);
    EXPECT_FALSE(zone->Contains(player)) << "before the reveal even the centre of the box is not the zone";
    EXPECT_FALSE(zone->marker->activeSelf());
    EXPECT_FALSE(FlightEconomy::Instance->InJumpZone());

    // Three quarters of ten seconds are 375 frames. The limit of 400 leaves some room and ends the
    // loop if the reveal never comes.
    for (int i = 0; i < 400 && !view->ParachuteReady; ++i) Frames(1);
    EXPECT_NEAR(view->AscentProgress, 0.75f, 0.01f) << "revealed at three quarters of the climb";
    EXPECT_TRUE(zone->Contains(player));
    EXPECT_TRUE(zone->marker->activeSelf());
    EXPECT_TRUE(FlightEconomy::Instance->InJumpZone());

    struct Case {
        Vec3 at;
        bool inside;
    };
    // The entry circle ends between 1.4 and 1.6 m from the centre. An offset of 1.2 on both axes
    // is 1.7 m away and fails, although each axis alone would pass. A player 1.5 m up also fails,
    // although the box reaches 2 m, and x 7.5 lies outside the box itself.
    for (const Case& c : {Case{Vec3(6.4f, 0.0f, 1.0f), true}, Case{Vec3(6.6f, 0.0f, 1.0f), false},
                          Case{Vec3(6.2f, 0.0f, 2.2f), false}, Case{Vec3(5.0f, 1.5f, 1.0f), false},
                          Case{Vec3(7.5f, 0.0f, 1.0f), false}}) {
        Place(player, c.at);
        // No frame runs after the move, so Contains has to work from the player's present
        // position.
        EXPECT_EQ(zone->Contains(player), c.inside) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
}

TEST_F(PlaneFixture, StatusDiagramPaintsDamagedPartsRed) {
    PlaneView* view = nullptr;
    Load([&](engine::Scene& s, GameManager&) {
        view = s.CreateObject("PlaneView")->AddComponent<PlaneView>();
        view->planeRed.color = engine::Vec4(1, 0, 0, 1);
        view->planeBlue.color = engine::Vec4(0, 0, 1, 1);
        auto part = [&](const char* name) {
            // The parts start white, so both red and blue prove that the diagram painted them.
            return s.CreateObject(name)->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box,
                                                                            engine::Vec4(1));
        };
        view->rightEngineUI = part("RE");
        view->leftWingUI = part("LW");
        view->rightWingUI = part("RW");
        view->hullLeft1 = part("HL1");
        view->hullRight1 = part("HR1");
    });
    Fly();
    ScenarioManager* timeline = ScenarioManager::Instance;
    // The damage is set after the flight has started and one frame follows, in which the view
    // repaints the parts.
    timeline->BreakHull(3);
    timeline->IceBools = {false, true, false, false};
    timeline->Fires[0] = true;
    Frames(1);
    const engine::Vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    EXPECT_EQ(view->rightEngineUI->material.color, red);
    EXPECT_EQ(view->leftWingUI->material.color, red) << "ice at spot 1 is the left wing";
    // The intact right wing and left hull must be blue, which shows that damage colours its own
    // part and not the whole diagram.
    EXPECT_EQ(view->rightWingUI->material.color, blue);
    EXPECT_EQ(view->hullLeft1->material.color, blue);
    EXPECT_EQ(view->hullRight1->material.color, red) << "hull section 4 is Hulls[3]";
}
