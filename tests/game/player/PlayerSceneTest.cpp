/*
 * Drives the real player through the engine with scripted input and checks where the body, the
 * view, the prompts and the flight end up. PlayerScene loads a small scene, starts the game and
 * stands the player at the origin; ToolScene adds racks, a hull panel and a fire, and starts the
 * flight. Tests set keys, buttons or axes and then run fixed frames, because input only acts while
 * a frame runs. Engine services such as input, preferences, time and the random generator are
 * shared by the whole process, so SetUp resets them before each test.
 */
#include "content/PlayerTemplate.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/player/InteractionPoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerInputRules.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

using namespace engine;
using game::GameManager;
using game::InteractableType;
using game::InteractionPoint;
using game::Player;

namespace {

// Each simulated frame lasts 0.02 s, so one second is 50 frames.
constexpr float Frame = 0.02f;

// A floor, the game controller with a player template, the flight timeline and a respawn point;
// each test adds what its behaviour needs and starts the flight's preparation.
class PlayerScene : public testing::Test {
protected:
    // The order matters: shared state is reset first, then the scene is loaded and run for a
    // frame, and only then does the game start, after which the local player and its body are
    // expected to exist.
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Prefs::DeleteAll();
        Random::InitState(11);
        // A static member that survives from one test to the next, so it is cleared both here and
        // in TearDown.
        Player::passiveSource = nullptr;
        engine.RegisterScene(0, "PlayerTest", [this](Scene& s) { Build(s); });
        engine.LoadSceneNow(0);
        engine.Frame(Frame);
        gm = GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        // A scene need not have a ledger; if there is one, it is switched on before the game
        // starts.
        if (game::FlightEconomy* ledger = game::FlightEconomy::Instance) ledger->Active = true;
        gm->RPC_Gamestart();
        ASSERT_TRUE(gm->GameStarted());
        player = gm->localPlayer.Get();
        ASSERT_NE(player, nullptr);
        body = player->RB.Get();
        ASSERT_NE(body, nullptr);
        Place(Vec3(0.0f, 0.0f, 0.0f), 0.0f);
        // Ten frames on the floor let the body settle, so that a test can jump or walk at once.
        Run(0.2f);
    }
    // Also releases axes and buttons still held when a test ends early through a failed ASSERT.
    void TearDown() override {
        Input::Reset();
        Player::passiveSource = nullptr;
    }

    void Build(Scene& s) {
        GameObject* floor = s.CreateObject("Floor");
        // The floor box is 1 m thick and centred at -0.5, which puts its top at y 0. Standing
        // heights in the tests are measured from there.
        floor->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor->AddComponent<BoxCollider>(Vec3(60.0f, 1.0f, 60.0f));

        GameObject* respawn = s.CreateObject("Respawn");
        // The boarding test expects exactly this position and this yaw of 90 degrees.
        respawn->transform()->SetPosition(Vec3(3.0f, 0.0f, 6.0f));
        respawn->transform()->SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
        GameObject* start = s.CreateObject("Start");

        s.CreateObject("Timeline")->AddComponent<game::ScenarioManager>();
        GameObject* hud = s.CreateObject("Hud");
        prompt = s.CreateObject("InteractionText", hud->transform())->AddComponent<Label>();
        crosshair = s.CreateObject("Crosshair", hud->transform())->AddComponent<Image>();

        auto* controller = s.CreateObject("GameManager")->AddComponent<GameManager>();
        controller->playerTemplate = content::PlayerTemplate();
        // No bots, so nothing else moves about, takes tools or repairs damage during a test.
        controller->offlineBotCount = 0;
        controller->respawnPoint = respawn;
        controller->startingSpawn = start;
        controller->interactionText = prompt;
        controller->interactSprite = crosshair;
        // Runs last, so a test's additions can find the timeline and the controller made above.
        if (extra) extra(s);
    }

    // Moves body and transform together and clears the velocity, so nothing is left over from
    // earlier movement. The view is set as well, because the player turns towards it and would
    // otherwise swing back. The final sync lets physics queries see the new place before the next
    // frame.
    void Place(Vec3 position, float yaw) {
        body->SetPosition(position);
        body->SetVelocity(Vec3(0.0f));
        player->transform()->SetPositionAndRotation(position, VecMath::Euler(0.0f, yaw, 0.0f));
        player->PlayerInput->SetLookAt(Vec3(0.0f, yaw, 0.0f));
        Physics::SyncTransforms();
    }
    void Run(float seconds) {
        // Rounds to the nearest count because 0.02 has no exact float form; truncating could lose
        // a frame, for example 14 instead of 15 for 0.3 s.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / Frame)); i < n; ++i) engine.Frame(Frame);
    }
    // One frame down and one frame up, so two calls in a row count as two separate presses, 0.04 s
    // apart.
    void Press(KeyCode key) {
        Input::SetKey(key, true);
        engine.Frame(Frame);
        Input::SetKey(key, false);
        engine.Frame(Frame);
    }
    // Fire1 pressed for one frame and released for the next, as Press does for keys.
    void Click() {
        Input::SetButton(Input::Source::Script, Input::ButtonIndex("Fire1"), true);
        engine.Frame(Frame);
        Input::SetButton(Input::Source::Script, Input::ButtonIndex("Fire1"), false);
        engine.Frame(Frame);
    }
    // The value stays until it is set again or the input is reset, so tests put it back to 0
    // themselves.
    void Hold(const char* axis, float value) { Input::SetAxis(Input::Source::Script, Input::AxisIndex(axis), value); }

    // Shares its name with the namespace. Inside the tests engine::Vec2 still works, since lookup
    // before a double colon skips variables.
    Engine engine;
    // Must be set before PlayerScene::SetUp runs, because the scene is built during that call.
    std::function<void(Scene&)> extra;
    GameManager* gm = nullptr;
    Player* player = nullptr;
    Rigidbody* body = nullptr;
    Label* prompt = nullptr;
    Image* crosshair = nullptr;
};

// The centre at half the height puts the base on the floor and the top at exactly the given
// height. Centred at z 12 and 20 m long, the box runs from z 2 to 22. The caller destroys it.
GameObject* StepBox(Scene& s, float height) {
    GameObject* step = s.CreateObject("Step");
    // A long platform whose edge lies 2 m ahead of the player.
    step->transform()->SetPosition(Vec3(0.0f, height * 0.5f, 2.0f + 10.0f));
    step->AddComponent<BoxCollider>(Vec3(4.0f, height, 20.0f));
    return step;
}

} // namespace

TEST_F(PlayerScene, WalksForwardAlongTheViewAndStopsWithoutInput) {
    Hold("Vertical", 1.0f);
    Run(1.0f);
    Vec3 v = body->velocity();
    EXPECT_GT(v.z, 3.0f);
    // Only the horizontal speed is limited, so the vertical part is left out of the check.
    EXPECT_LE(std::hypot(v.x, v.z), player->moveSpeed + 1e-3f);
    Hold("Vertical", 0.0f);
    Run(1.0f);
    EXPECT_LT(glm::length(body->velocity()), 0.1f);
}

TEST_F(PlayerScene, ClimbsAStepOfStepHeightButNotATallerOne) {
    struct Case {
        float height;
        bool climbs;
    } cases[] = {{0.35f, true}, {0.2f, true}, {0.5f, false}};
    for (const Case& c : cases) {
        GameObject* step = StepBox(*engine.scene(), c.height);
        // The new collider has to be known to physics before the player is placed in front of it.
        Physics::SyncTransforms();
        Place(Vec3(0.0f, 0.0f, 0.0f), 0.0f);
        Hold("Vertical", 1.0f);
        Run(1.5f);
        Hold("Vertical", 0.0f);
        Vec3 p = body->position();
        if (c.climbs) {
            // Well past the edge at z 2 means the body is on top. A blocked body stays short of
            // the edge and on the floor.
            EXPECT_GT(p.z, 2.3f) << c.height;
            // The tolerance leaves room for the small extra lift a climb adds above the step
            // itself.
            EXPECT_NEAR(p.y, c.height, 0.06f) << c.height;
        } else {
            EXPECT_LT(p.z, 2.0f) << c.height;
            EXPECT_LT(p.y, 0.1f) << c.height;
        }
        engine.scene()->Destroy(step);
        // Lets the destroy take effect, so the next height is not tried against the old box as
        // well.
        engine.Frame(Frame);
    }
}

TEST_F(PlayerScene, AClimbedStepLiftsTheViewSmoothly) {
    GameObject* holder = engine.scene()->CreateObject("CamHolder");
    // Only the holder is bound here, with no camera; its height stands for the eye height.
    player->BindCamera(nullptr, holder->transform());
    GameObject* step = StepBox(*engine.scene(), 0.35f);
    Physics::SyncTransforms();
    Place(Vec3(0.0f, 0.0f, 0.0f), 0.0f);
    engine.Frame(Frame); // the holder moves onto the handle
    Hold("Vertical", 1.0f);
    // Frame by frame until the body is up the step; the view may trail the handle but never jump.
    float lastViewY = holder->transform()->position().y;
    float biggestRise = 0.0f;
    // 90 frames are 1.8 s, enough to reach the step and climb it.
    for (int i = 0; i < 90; ++i) {
        engine.Frame(Frame);
        float y = holder->transform()->position().y;
        biggestRise = std::max(biggestRise, y - lastViewY);
        lastViewY = y;
    }
    Hold("Vertical", 0.0f);
    // Without this check a player who never climbed would pass the test below, as the view would
    // hardly have moved.
    ASSERT_NEAR(body->position().y, 0.35f, 0.06f) << "the step was climbed";
    // A view that copied the body would rise by about 0.35 m in one frame, well over this limit.
    EXPECT_LT(biggestRise, 0.2f) << "the 0.35 m lift reaches the view over several frames";
    Run(0.5f);
    EXPECT_NEAR(holder->transform()->position().y, player->CameraHandle->position().y, 1e-3f)
        << "and then the view sits on the handle again";
    engine.scene()->Destroy(step);
    engine.scene()->Destroy(holder);
    engine.Frame(Frame);
}

TEST_F(PlayerScene, JumpIsRefusedWhileSittingMountedOrInTheAir) {
    Press(KeyCode::Space);
    EXPECT_GT(body->velocity().y, 1.0f) << "a grounded jump lifts off";
    // Long enough to land before the next part begins.
    Run(2.0f);

    Place(Vec3(0.0f, 4.0f, 0.0f), 0.0f);
    Run(0.1f);
    // From 4 m up a fall takes about 0.9 s, so after 0.1 s the body is still far from the floor.
    // Falling only lowers this speed, so a clear rise after the key press would mean a jump.
    float falling = body->velocity().y;
    Press(KeyCode::Space);
    EXPECT_LT(body->velocity().y, falling + 0.5f) << "no jump in the air";
    Run(2.0f);

    // Sitting at floor height keeps the expected y at 0, so a jump from the seat would show as a
    // change in height.
    player->Sit(Vec3(0.0f, 0.0f, 0.0f), nullptr);
    Press(KeyCode::Space);
    EXPECT_TRUE(player->isSitting);
    EXPECT_NEAR(body->position().y, 0.0f, 1e-3f);
    player->StandUp();
}

TEST_F(PlayerScene, ASecondPressJustAfterLiftOffDoesNotJumpAgain) {
    // The peak of a jump, pressed once or twice in quick succession (the ground test still touches
    // the floor for a moment after lift-off).
    auto peak = [&](int presses) {
        Place(Vec3(0.0f, 0.0f, 0.0f), 0.0f);
        // Half a second on the floor lets a previous jump end fully, so each measurement starts
        // from the same state.
        Run(0.5f);
        for (int i = 0; i < presses; ++i) Press(KeyCode::Space);
        float top = 0.0f;
        // Two seconds of frames cover the whole flight, so the peak cannot be missed.
        for (int i = 0; i < 100; ++i) {
            engine.Frame(Frame);
            top = std::max(top, body->position().y);
        }
        return top;
    };
    const float single = peak(1);
    EXPECT_GT(single, 0.2f) << "a grounded jump lifts off";
    EXPECT_NEAR(peak(2), single, 0.05f) << "the second press, 0.04 s later, does nothing";
    // Measured a third time to rule out a block on double jumps that never lifts again.
    EXPECT_NEAR(peak(1), single, 0.05f) << "back on the floor, a jump works again";
}

TEST_F(PlayerScene, AWalkerKeepsToTheSurfaceOfASlopeItMayClimb) {
    // A ramp rising 2 m along +z from z = 2, then a flat deck; walking straight up it and on.
    for (float degrees : {10.0f, 15.0f, 25.0f, 35.0f}) {
        // The ramp's length and its footprint follow from the rise and the angle: at 10 degrees, 2
        // m of rise needs 11.3 m along the floor and 11.5 m of ramp.
        const float rise = 2.0f, slope = degrees * Mathf::Deg2Rad;
        const float run = rise / std::tan(slope), length = rise / std::sin(slope);
        GameObject* ramp = engine.scene()->CreateObject("Ramp");
        // The box is 0.2 m thick, so its centre is moved 0.1 m inwards along the ramp's normal.
        // The top face then starts exactly at floor height at z 2 and ends at 2 m, with no lip to
        // trip over.
        ramp->transform()->SetPositionAndRotation(Vec3(0.0f, rise * 0.5f - 0.1f * std::cos(slope), 2.0f + run * 0.5f + 0.1f * std::sin(slope)),
                                                  VecMath::AngleAxis(-degrees, Vec3(1.0f, 0.0f, 0.0f)));
        ramp->AddComponent<BoxCollider>(Vec3(4.0f, 0.2f, length));
        GameObject* deck = engine.scene()->CreateObject("Deck");
        // Centred 0.1 m below the rise, the deck has its top at exactly 2 m and begins where the
        // ramp ends.
        deck->transform()->SetPosition(Vec3(0.0f, rise - 0.1f, 2.0f + run + 5.0f));
        deck->AddComponent<BoxCollider>(Vec3(4.0f, 0.2f, 10.0f));
        Physics::SyncTransforms();
        Place(Vec3(0.0f, 0.0f, 0.0f), 0.0f);
        Run(0.2f);

        Hold("Vertical", 1.0f);
        float highest = 0.0f; // the body's greatest height above the surface under it
        // Allows for the whole ramp plus 6 m at full speed, and then 50 more frames for getting up
        // to speed.
        for (int i = 0; i < static_cast<int>((length + 6.0f) / player->moveSpeed / Frame) + 50; ++i) {
            engine.Frame(Frame);
            RaycastHit hit;
            Vec3 p = body->position();
            // The ray starts 0.5 m above the body's position, so it still begins over the surface
            // if the body sinks in a little. Triggers are ignored and only layer 0 is hit.
            if (Physics::Raycast(p + Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), hit, 10.0f, 1u, QueryTriggerInteraction::Ignore))
                highest = std::max(highest, p.y - hit.point.y);
        }
        Hold("Vertical", 0.0f);
        EXPECT_GT(body->position().z, 2.0f + run + 1.0f) << degrees << "°: walked up onto the deck";
        EXPECT_NEAR(body->position().y, rise, 0.1f) << degrees << "°";
        // Leaving the surface at the top edge or bouncing on the way up would show here, even if
        // the player reached the deck in the end.
        EXPECT_LT(highest, 0.25f) << degrees << "°: never launched off the surface";
        engine.scene()->Destroy(ramp);
        engine.scene()->Destroy(deck);
        engine.Frame(Frame);
    }
}

TEST_F(PlayerScene, ASeatedPlayerSeesFromASeatedEyeHeightAndIsOfferedNoSeat) {
    GameObject* holder = engine.scene()->CreateObject("CamHolder");
    player->BindCamera(nullptr, holder->transform());
    // Two seats one behind the other, each with a trigger over the whole seat as in the cabin.
    auto seat = [&](float z) {
        GameObject* g = engine.scene()->CreateObject("ChairPoint");
        g->transform()->SetPosition(Vec3(0.3f, 0.0f, z));
        // The collider is shifted by -0.3 against the point at x 0.3, so the trigger is centred on
        // the player's path, x -0.65 to 0.65. As a trigger it blocks nobody.
        g->AddComponent<BoxCollider>(Vec3(1.3f, 1.55f, 1.2f), Vec3(-0.3f, 0.775f, 0.0f))->SetIsTrigger(true);
        g->AddComponent<InteractionPoint>()->Type = InteractableType::Chair;
        return g;
    };
    GameObject* near = seat(1.0f);
    GameObject* ahead = seat(2.6f);
    Physics::SyncTransforms();
    // Looking 40 degrees down aims at the near seat instead of over it.
    player->PlayerInput->SetLookAt(Vec3(40.0f, 0.0f, 0.0f));
    Run(0.5f);
    // Kept for comparison with the seated view and with the view after standing up again.
    const float standingEye = holder->transform()->position().y;
    ASSERT_EQ(prompt->text, "坐下");
    Click();
    ASSERT_TRUE(player->isSitting);

    // Seated, looking at the seat ahead: the view is lowered and no seat is offered.
    player->PlayerInput->SetLookAt(Vec3(10.0f, 0.0f, 0.0f));
    // Gives the view time to sink. It is also longer than the 0.5 s after which a strong input is
    // known to stand the player up, which the walking below depends on.
    Run(0.6f);
    EXPECT_LT(holder->transform()->position().y, standingEye - 0.3f);
    EXPECT_EQ(player->CurrentInteraction.Get(), nullptr);
    // The second seat lies straight ahead here, so a missing check for sitting would offer it.
    EXPECT_FALSE(prompt->gameObject()->activeSelf()) << "no 坐下 while seated, found " << prompt->text;

    // Walking stands the player up: the view rises again and seats are offered once more.
    Hold("Vertical", -1.0f);
    Run(0.1f);
    Hold("Vertical", 0.0f);
    EXPECT_FALSE(player->isSitting);
    // Back to the first spot and the first view, so that eye height and prompt can be compared
    // with the values from before sitting.
    Place(Vec3(0.0f, 0.0f, 0.0f), 0.0f);
    player->PlayerInput->SetLookAt(Vec3(40.0f, 0.0f, 0.0f));
    Run(0.6f);
    EXPECT_NEAR(holder->transform()->position().y, standingEye, 0.01f);
    EXPECT_EQ(prompt->text, "坐下");
    for (GameObject* g : {near, ahead, holder}) engine.scene()->Destroy(g);
    engine.Frame(Frame);
}

TEST_F(PlayerScene, ASecondPushMovesTheKnockDownLaterWithoutASecondTorque) {
    player->ReceivePush(Vec3(0.0f, 0.0f, -2.0f), false);
    EXPECT_TRUE(player->isRagdolled);
    float first = player->impactUntil;
    // An ordinary push knocks the player down for 1.5 s from now.
    EXPECT_NEAR(first, Time::GameTime() + 1.5f, 1e-4f);

    // One second of the first knock-down is left afterwards, so a second push that lasts longer
    // than that moves the end later.
    Run(0.5f);
    // The second push draws nothing from the shared generator: the torque is added only once.
    Random::InitState(5);
    player->ReceivePush(Vec3(0.0f, 0.0f, -2.0f), true);
    // Equal first values after equal seeds prove that the push in between drew no number.
    float next = Random::Value();
    Random::InitState(5);
    EXPECT_EQ(next, Random::Value());
    EXPECT_GT(player->impactUntil, first);

    // A shorter knock-down never pulls the end earlier.
    float later = player->impactUntil;
    // 0.1 s from now is earlier than the end already set, and the later of the two has to win.
    player->BeginImpactRagdoll(0.1f);
    EXPECT_EQ(player->impactUntil, later);

    Run(2.5f);
    EXPECT_FALSE(player->isRagdolled) << "the knock-down ends by itself";
}

TEST_F(PlayerScene, StandingInTheBoardingAreaWhenTheFlightStartsMovesThePlayerToTheRespawnPoint) {
    Place(Vec3(1.0f, 0.0f, -4.0f), 0.0f);
    Run(0.1f);
    // The player reacts to the flag changing from off to on, which is why a frame follows.
    game::ScenarioManager::Instance->FlightActive = true;
    engine.Frame(Frame);
    Vec3 p = player->transform()->position();
    EXPECT_NEAR(p.x, 3.0f, 0.05f);
    EXPECT_NEAR(p.z, 6.0f, 0.05f);
    // The view has to turn with the body, or the player would swing back to the old direction.
    EXPECT_NEAR(player->PlayerInput->lookRotation.y, 90.0f, 1e-3f);

    // Already on board when the flight starts: nobody is moved.
    game::ScenarioManager::Instance->FlightActive = false;
    engine.Frame(Frame);
    Place(Vec3(1.0f, 0.0f, 2.0f), 0.0f);
    game::ScenarioManager::Instance->FlightActive = true;
    engine.Frame(Frame);
    EXPECT_NEAR(player->transform()->position().z, 2.0f, 0.1f);
}

TEST_F(PlayerScene, LookSensitivityComesFromStoredPreferencesClampedIntoRange) {
    game::PlayerInput* input = player->PlayerInput.Get();
    struct Case {
        // 9 and 0 are pulled to the limits 5 and 1, 2.5 rounds to the even 2, and NaN falls back
        // to 3.
        float stored;
        float expectedPerUnit;
    } cases[] = {{5.0f, 5.0f}, {9.0f, 5.0f}, {0.0f, 1.0f}, {2.5f, 2.0f}, {std::nanf(""), 3.0f}};
    for (const Case& c : cases) {
        // Nothing is reloaded between this and the next frame, so the test also shows that a
        // changed preference works at once.
        Prefs::SetFloat("SensitivityX", c.stored);
        float before = input->lookRotation.y;
        Hold("Mouse X", 1.0f);
        engine.Frame(Frame);
        Hold("Mouse X", 0.0f);
        // The yaw adds up over the rows, and the wrap keeps the difference right if it passes 180
        // degrees.
        float turned = game::PlayerInputRules::WrapAngle(input->lookRotation.y - before);
        EXPECT_NEAR(turned, c.expectedPerUnit * input->mobileLookMultiplier, 1e-4f) << c.stored;
    }
}

TEST_F(PlayerScene, TheExitPauseHoldsTheViewAndStopsEveryInput) {
    game::PlayerInput* input = player->PlayerInput.Get();
    Hold("Vertical", 1.0f);
    Hold("Mouse X", 1.0f);
    // One frame with both axes held moves the view, so the look saved next is not just the
    // starting value.
    engine.Frame(Frame);
    engine::Vec2 look = input->lookRotation;
    gm->SetExitPause(true);
    // The axes are still held during the pause, so zero movement and an unchanged look can only
    // come from the pause.
    engine.Frame(Frame);
    game::GameplayInput frame = input->CurrentInput();
    EXPECT_EQ(frame.MoveDirection, engine::Vec2(0.0f));
    EXPECT_EQ(frame.LookRotation, look);
    EXPECT_EQ(input->lookRotation, look);
    gm->SetExitPause(false);
}

TEST_F(PlayerScene, TargetsThePointInFrontAndShowsItsPrompt) {
    GameObject* lever = engine.scene()->CreateObject("Lever");
    // Straight ahead at about eye height, while the chair stands to the right. Only one of them is
    // in view at a time.
    lever->transform()->SetPosition(Vec3(0.0f, 1.6f, 1.5f));
    lever->AddComponent<BoxCollider>(Vec3(0.4f, 0.4f, 0.2f));
    auto* point = lever->AddComponent<InteractionPoint>();
    point->Type = InteractableType::Lever;
    GameObject* chair = engine.scene()->CreateObject("Chair");
    chair->transform()->SetPosition(Vec3(2.5f, 1.6f, 0.0f));
    chair->AddComponent<BoxCollider>(Vec3(0.4f, 0.4f, 0.4f));
    chair->AddComponent<InteractionPoint>()->Type = InteractableType::Chair;
    Physics::SyncTransforms();

    engine.Frame(Frame);
    EXPECT_EQ(player->CurrentInteraction.Get(), point);
    EXPECT_EQ(prompt->text, "启动飞机");
    EXPECT_TRUE(prompt->gameObject()->activeSelf());
    // The crosshair is fully opaque while something is targeted and fades to 0.25 otherwise.
    EXPECT_FLOAT_EQ(crosshair->color.a, 1.0f);

    // Turning towards the chair retargets; looking at nothing hides the prompt.
    player->PlayerInput->SetLookAt(Vec3(0.0f, 90.0f, 0.0f));
    // The body turns after the view, so the new target is checked only when the turn has finished.
    Run(1.0f);
    EXPECT_EQ(prompt->text, "坐下");
    player->PlayerInput->SetLookAt(Vec3(0.0f, 180.0f, 0.0f));
    Run(1.0f);
    EXPECT_EQ(player->CurrentInteraction.Get(), nullptr);
    EXPECT_FALSE(prompt->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(crosshair->color.a, 0.25f);

    // The lever starts the flight once.
    player->PlayerInput->SetLookAt(Vec3(0.0f, 0.0f, 0.0f));
    Run(1.0f);
    Click();
    EXPECT_TRUE(point->consumed);
    EXPECT_TRUE(game::ScenarioManager::Instance->FlightActive);
}

namespace {

// The collider is a trigger, so it can be targeted without standing in the player's way.
InteractionPoint* AddPoint(Scene& s, const char* name, InteractableType type, Vec3 position, Vec3 size) {
    GameObject* g = s.CreateObject(name);
    g->transform()->SetPosition(position);
    g->AddComponent<BoxCollider>(size)->SetIsTrigger(true);
    auto* point = g->AddComponent<InteractionPoint>();
    point->Type = type;
    return point;
}

// A scene with a hammer rack and an extinguisher rack to the player's right, a hull panel ahead
// and a fire slot to the left.
class ToolScene : public PlayerScene {
protected:
    void SetUp() override {
        // Has to be set before PlayerScene::SetUp below, which builds the scene and calls it.
        extra = [this](Scene& s) {
            hammerRack = AddPoint(s, "HammerRack", InteractableType::Hammer, Vec3(2.0f, 1.6f, 0.0f), Vec3(0.5f));
            // Straight behind the starting direction, so it is reached with a yaw of 180.
            extinguisherRack =
                AddPoint(s, "ExtinguisherRack", InteractableType::Extingisher, Vec3(0.0f, 1.6f, -2.0f), Vec3(0.5f));
            hull = AddPoint(s, "HullRepair1", InteractableType::HullHammerRepair, Vec3(0.0f, 1.6f, 2.0f), Vec3(1.0f));
            fire = AddPoint(s, "FirePoint1", InteractableType::Fires, Vec3(-2.0f, 1.0f, 0.0f), Vec3(1.2f, 1.6f, 1.2f));
            // Index 0 matches the first entry pushed to fireParticles below and Fires[0] in the
            // tests; the three have to stay in step.
            fire->fireIndex = 0;
            GameObject* flames = s.CreateObject("FireSlot1");
            flames->transform()->SetPosition(Vec3(-2.0f, 0.0f, 0.0f));
            // Found without a null check because Build creates the timeline before it calls extra.
            auto* timeline = s.FindObjectOfType<game::ScenarioManager>();
            timeline->fireParticles.push_back(flames->AddComponent<ParticleSystem>(ParticleSystem::Preset::Fire));
        };
        PlayerScene::SetUp();
        timeline = game::ScenarioManager::Instance;
        ledger = game::FlightEconomy::Instance;
        ASSERT_NE(timeline, nullptr);
        ASSERT_NE(ledger, nullptr);
        timeline->StartFlight();
        // Set after StartFlight so that the start cannot overwrite it; the tests that check
        // earnings need rewards switched on.
        timeline->suppressTaskRewards = false;
        Run(0.1f);
    }
    void Look(float yaw) {
        // The body turns after the view within a fraction of a second.
        player->PlayerInput->SetLookAt(Vec3(0.0f, yaw, 0.0f));
        Run(1.0f);
    }
    // With the click's two frames this leaves 0.34 s from one blow to the next, so that each blow
    // can land and be counted.
    void Hit() {
        Click();
        Run(0.3f);
    }

    InteractionPoint* hammerRack = nullptr;
    InteractionPoint* extinguisherRack = nullptr;
    InteractionPoint* hull = nullptr;
    InteractionPoint* fire = nullptr;
    game::ScenarioManager* timeline = nullptr;
    game::FlightEconomy* ledger = nullptr;
};

} // namespace

TEST_F(ToolScene, TheHammerRepairsABrokenHullPanelAndPaysWhileFlying) {
    // Index 0 belongs to the panel named HullRepair1, straight ahead of the player.
    timeline->BreakHull(0);
    Look(0.0f);
    EXPECT_EQ(prompt->text, "需要锤子才能修理！");
    Click();
    EXPECT_TRUE(timeline->IsHullBroken(0)) << "no repair without the hammer";

    Look(90.0f);
    EXPECT_EQ(prompt->text, "拿起锤子");
    Hit();
    EXPECT_TRUE(player->hasHammer);
    // Taking one tool must not leave the player holding the other.
    EXPECT_FALSE(player->hasExtinguisher);

    Look(0.0f);
    EXPECT_EQ(prompt->text, "修理 0/5");
    int before = ledger->Earnings;
    // Four of five blows show that the panel stays broken until the last one; the fifth below
    // closes it and pays.
    for (int i = 0; i < 4; ++i) Hit();
    EXPECT_EQ(prompt->text, "修理 4/5");
    EXPECT_TRUE(timeline->IsHullBroken(0));
    Hit();
    EXPECT_FALSE(timeline->IsHullBroken(0));
    EXPECT_GT(ledger->Earnings, before);
    // The count starts at zero again, so a later breach of the same panel needs all five blows.
    EXPECT_EQ(hull->HullcurrentHits(), 0.0f);
}

TEST_F(ToolScene, RepairProgressStartsAgainWhenTheBreachClosesAnotherWay) {
    // Hands over the hammer directly, as the rack is not what this test is about.
    player->EquipTool(true);
    timeline->BreakHull(0);
    Look(0.0f);
    Hit();
    Hit();
    EXPECT_EQ(prompt->text, "修理 2/5");
    timeline->RepairHullPart(0);
    // The panel has to be seen closed for a few frames between repair and new breach; that closed
    // state is what clears the two blows.
    Run(0.1f);
    timeline->BreakHull(0);
    Run(0.1f);
    EXPECT_EQ(prompt->text, "修理 0/5");
}

TEST_F(ToolScene, HoldingTheExtinguisherOnAFirePutsItOutAndPays) {
    Look(180.0f);
    Hit();
    EXPECT_TRUE(player->hasExtinguisher);
    EXPECT_FALSE(player->hasHammer);

    // Lit only after the extinguisher has been taken, so the fire and its prompt start fresh when
    // the player turns to it.
    timeline->TriggerFire(0);
    Look(-90.0f);
    EXPECT_EQ(prompt->text, "灭火 0/3");
    int before = ledger->Earnings;
    // Held down instead of clicked, because progress grows with the time spent spraying.
    Input::SetButton(Input::Source::Script, Input::ButtonIndex("Fire1"), true);
    // After 0.7 s two of the three parts are done and the fire must still burn; the 0.6 s below
    // cover the third.
    Run(0.7f);
    EXPECT_TRUE(player->shooting);
    EXPECT_TRUE(timeline->Fires[0]);
    EXPECT_EQ(prompt->text, "灭火 2/3");
    Run(0.6f);
    Input::SetButton(Input::Source::Script, Input::ButtonIndex("Fire1"), false);
    EXPECT_FALSE(timeline->Fires[0]);
    // Only an increase is checked, so the size of the reward can change without breaking the test.
    EXPECT_GT(ledger->Earnings, before);

    // G drops the tool.
    Press(KeyCode::G);
    EXPECT_FALSE(player->hasExtinguisher);
}
