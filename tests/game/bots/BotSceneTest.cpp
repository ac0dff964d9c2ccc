/*
 * These tests build the whole game scene, put crew mates at chosen points and step the engine
 * frame by frame while reading the crew mates' public fields. A Crew starts the flight and
 * switches off the scene's own crew mates, and Spawn adds fresh ones. A test then breaks
 * something, gives an order or switches on a hazard, and runs a set time to see the reaction. Most
 * state is reached through singletons such as GameManager::Instance and ScenarioManager::Instance,
 * so a Crew has to exist before anything else is touched. Where a test gives the orders itself, it
 * sets a large thinkTimer so that the crew mate's own choice of task does not interfere.
 */
#include "../flow/FlowFixture.h"
#include "support/ReturningPlayer.h"
#include "content/GameScene.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "game/bots/Bot.h"
#include "game/flight/EventManager.h"
#include "game/flight/ObjectiveQueue.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/AIHelicopter.h"
#include "game/plane/PlaneSteering.h"
#include "game/player/MachineGun.h"
#include "game/player/Player.h"
#include "game/player/InteractionPoint.h"
#include <gtest/gtest.h>
#include <vector>

using namespace game;
using engine::Vec3;

namespace {

// Explosion and turbulence on demand: the announcer's flags held on or off.
struct FakeHazards {
    // Holds a pointer to a member of EventManager, not a value. Assigning true writes 1000 into
    // that timer and false writes 0; with no EventManager alive the assignment does nothing. 1000
    // far exceeds the few seconds these tests run, so the hazard stays on until it is cleared.
    struct Flag {
        float EventManager::*timer;
        Flag& operator=(bool on) {
            if (EventManager* e = EventManager::Instance) e->*timer = on ? 1000.0f : 0.0f;
            return *this;
        }
    };
    // A pointer to a member names a field and not an object, so these can be set up before or
    // after the scene is built.
    Flag explosion{&EventManager::explosionTimer}, turbulence{&EventManager::turbulenceTimer};
};

// The game scene with a flight under way (the lever pulled) and the crew mates set aside, so that
// each test places the crew mates it needs where it needs them.
struct Crew {
    // A returning player: the guided first flight does not start itself.
    bool seen = [] {
        test_support::MarkTutorialSeen();
        return true;
    }();
    // Must stay declared after seen: members are initialised in declaration order, so the tutorial
    // is marked as seen before the scene is built.
    FlowEngine world{content::BuildGameScene};
    // The order matters: the scene gets two frames to settle, the flight is made active and the
    // game started, and the built-in crew mates are switched off before StartFlight, so none of
    // them can take a task or a seat that a test expects for its own.
    Crew() {
        world.Frames(2);
        FlightEconomy::Instance->Active = true;
        GameManager::Instance->RPC_Gamestart();
        world.Frames(2);
        // The list holds references that may be empty, so each is checked before its object is
        // switched off.
        for (auto& ref : GameManager::Instance->offlineBots)
            if (Bot* b = ref.Get()) b->gameObject()->SetActive(false);
        ScenarioManager::Instance->StartFlight();
        world.Frames(1);
        // The player waits in the rear corner, out of the crew mates' way.
        if (Player* player = GameManager::Instance->localPlayer.Get()) {
            const Vec3 corner(1.0f, 0.05f, 0.8f);
            player->transform()->SetPosition(corner);
            // The rigid body is moved along with the transform, so that the two agree on where the
            // player stands when the next frame runs.
            if (player->RB) player->RB->SetPosition(corner);
        }
        world.Frames(1);
    }
    // A crew mate at a point; unless asked, it keeps away from the flying seat and the guns.
    Bot* Spawn(Vec3 at, bool stations = false) {
        // New crew mates are copies of the template held by GameManager, so they start from the
        // values the game itself uses.
        engine::GameObject* g = world.scene().Instantiate(GameManager::Instance->botTemplate, at, engine::VecMath::Identity());
        Bot* bot = g->GetComponent<Bot>();
        // A game time that no test reaches. It is set before the first frame below, so the crew
        // mate cannot pick a station in that frame.
        if (!stations) bot->nextStationDecision = 1e9f;
        world.Frames(1);
        return bot;
    }
    // The index to compare depends on the type: hullIndex for hull panels, fireIndex for fires and
    // iceIndex for any other type, so asking for a type outside these three would compare a field
    // that means nothing for it. Returns null when no point matches.
    InteractionPoint* Point(InteractableType type, int index) {
        for (InteractionPoint* p : world.scene().FindObjectsOfType<InteractionPoint>())
            if (p->Type == type && (type == InteractableType::HullHammerRepair ? p->hullIndex
                                    : type == InteractableType::Fires    ? p->fireIndex
                                                                         : p->iceIndex) == index)
                return p;
        return nullptr;
    }
    ScenarioManager& timeline() { return *ScenarioManager::Instance; }
};

// Distance along the floor, with height left out: (0, 5, 0) and (3, 9, 4) are 5 apart.
float Flat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }

TEST(BotBody, AgentIsSetUpFromTheCrewValuesAndWalksAt5Point5) {
    Crew c;
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, 8.0f));
    const engine::NavMeshAgent* agent = bot->agent.Get();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->speed, 5.5f);
    EXPECT_FLOAT_EQ(agent->acceleration, 10.0f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.35f);
    EXPECT_FLOAT_EQ(agent->radius, 0.35f);
    // The priority is checked as a range because it may differ between crew mates; 30 and 69 are
    // both allowed.
    EXPECT_GE(agent->avoidancePriority, 30);
    EXPECT_LE(agent->avoidancePriority, 69);
    EXPECT_FALSE(agent->updatePosition) << "the crew mate moves itself after its sweep";
    bot->thinkTimer = 100.0f;
    ASSERT_TRUE(bot->SetDestination(Vec3(5.25f, 0.0f, 30.0f), 2.0f));
    // At 10 m/s² the crew mate needs 0.55 s to reach 5.5 m/s and covers under 7 m in 1.5 s. The
    // goal is 22 m away, so it is still at full speed when measured and not slowing down to stop.
    c.world.Run(1.5f, 1.0f / 60.0f);
    EXPECT_NEAR(bot->GroundSpeed, 5.5f, 0.05f) << "full speed along the aisle once accelerated";
    EXPECT_TRUE(bot->IsBoarded);
}

TEST(BotBody, BoardedWithin8MetresOfTheCabinPointElseWalksIn) {
    Crew c;
    const Vec3 cabin = GameManager::Instance->respawnPoint->transform()->position();
    // 7 m and 9 m lie on either side of the 8 m limit.
    Bot* near = c.Spawn(cabin + Vec3(0, 0, 7.0f));
    Bot* far = c.Spawn(cabin + Vec3(0, 0, 9.0f));
    EXPECT_TRUE(near->IsBoarded);
    EXPECT_FALSE(far->IsBoarded);
    EXPECT_TRUE(far->agent->hasPath()) << "it heads for the cabin point";
    // At most 3 s. Walking from 9 m to about 2 m takes roughly 1.6 s at 5.5 m/s with the start
    // included, so the limit stops a crew mate that is stuck without failing a slow one.
    for (int i = 0; i < 180 && !far->IsBoarded; ++i) c.world.Frames(1, 1.0f / 60.0f);
    EXPECT_TRUE(far->IsBoarded);
    EXPECT_LT(Flat(far->transform()->position(), cabin), 2.1f) << "boarded on reaching the cabin point";
}

TEST(BotBody, WithoutARespawnPointACrewMateCountsAsBoardedWhereItStands) {
    Crew c;
    // Has to be cleared before Spawn, because Spawn already runs a frame and the crew mate may
    // settle whether it is aboard in it.
    GameManager::Instance->respawnPoint = nullptr;
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, -9.0f));
    EXPECT_TRUE(bot->IsBoarded);
    // With no cabin point to walk to, its own standing place becomes the cabin destination.
    EXPECT_NEAR(Flat(bot->cabinDestination, Vec3(5.25f, 0.0f, -9.0f)), 0.0f, 0.2f);
}

TEST(BotBody, ExplosionKnocksDownFor2SecondsThenGetUpAndStandStill) {
    Crew c;
    FakeHazards hazards;
    ASSERT_NE(EventManager::Instance, nullptr);
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, 10.0f));
    hazards.explosion = true;
    c.world.Frames(1);
    EXPECT_TRUE(bot->isRagdolled);
    // The agent is off while the body is knocked down, so that path following does not pull
    // against the physics.
    EXPECT_FALSE(bot->agent->enabled());
    c.world.Run(1.8f, 0.05f);
    EXPECT_TRUE(bot->isRagdolled) << "down for 2 s";
    // The same strike still going: one knock-down per explosion.
    c.world.Run(0.4f, 0.05f);
    // About 2.2 s after the strike, just past the 2 s on the floor. The explosion flag has been on
    // all along, so a knock-down repeated on every frame would show here.
    EXPECT_FALSE(bot->isRagdolled);
    ASSERT_TRUE(bot->anim);
    EXPECT_EQ(bot->anim->CurrentState(0), "GetUp");
    // It got up about 0.2 s ago, so about 1.3 s of the pause should be left; the tolerance covers
    // that and the 0.05 s frames.
    EXPECT_NEAR(bot->pauseUntil - engine::Time::GameTime(), 1.5f, 0.45f) << "then 1.5 s still";
    hazards.explosion = false;
    const Vec3 at = bot->transform()->position();
    // One second fits inside the roughly 1.3 s of pause still left, so any walking here would be a
    // break of the pause.
    c.world.Run(1.0f, 0.05f);
    EXPECT_LT(Flat(bot->transform()->position(), at), 0.05f);
}

TEST(BotBody, KnockedDownFarFromAnyFloorStillGetsUp) {
    Crew c;
    FakeHazards hazards;
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, 10.0f));
    hazards.explosion = true;
    c.world.Frames(1);
    ASSERT_TRUE(bot->isRagdolled);
    hazards.explosion = false;
    // Landed against the wall between two seat rows, more than 3 m from the aisle's floor.
    const Vec3 between(0.85f, 0.0f, 11.17f);
    // Body and transform are both moved and the speed is cleared, so the crew mate lies where it
    // was put and does not slide back towards the aisle.
    bot->RB->SetPosition(between);
    bot->RB->SetVelocity(Vec3(0.0f));
    bot->transform()->SetPosition(between);
    // Longer than the 2 s on the floor, so the attempt to get up falls within this run.
    c.world.Run(2.5f, 0.05f);
    EXPECT_FALSE(bot->isRagdolled);
    // Being upright is not enough: the agent also has to be usable again, or the crew mate would
    // stand there unable to walk.
    EXPECT_TRUE(bot->AgentReady());
}

TEST(BotBody, LongTurbulenceKeepsCrewDownUntilItStopsAndAPushUntilItEnds) {
    Crew c;
    FakeHazards hazards;
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, 10.0f));
    hazards.turbulence = true;
    c.world.Run(1.9f, 0.05f);
    EXPECT_FALSE(bot->isRagdolled) << "turbulence knocks down only after 2 s";
    // Brings the turbulence to 2.2 s, past the 2 s limit that the 1.9 s above stayed under.
    c.world.Run(0.3f, 0.05f);
    EXPECT_TRUE(bot->isRagdolled);
    c.world.Run(3.0f, 0.05f);
    EXPECT_TRUE(bot->isRagdolled) << "down while it lasts";
    // A push during the turbulence: up only once both are over.
    const float pushedAt = engine::Time::GameTime();
    bot->ReceiveSkillForce(bot->transform()->position() - Vec3(0, 0, 1), false);
    c.world.Run(1.0f, 0.05f);
    // One second into the push, so about 0.5 s of it remains when the turbulence ends. From here
    // on the push alone keeps the crew mate down.
    hazards.turbulence = false;
    for (int i = 0; i < 100 && bot->isRagdolled; ++i) c.world.Frames(1, 0.05f);
    EXPECT_FALSE(bot->isRagdolled);
    // The small margin absorbs rounding in the summed frame times.
    EXPECT_GE(engine::Time::GameTime() - pushedAt, 1.5f - 1e-3f) << "the push lasts 1.5 s";
}

// Two flags tell of sitting, and they can disagree. ReleaseStation has to go by seatedAtGun: if it
// looked at isSitting, this gunner would keep the Sit animation and stay in the seat.
TEST(BotBody, SeatedGunnerStandsUpEvenWhenSittingWasClearedFirst) {
    Crew c;
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, 3.0f));
    bot->stationStandingPosition = Vec3(4.6f, 0.0f, 3.2f);
    bot->seatedAtGun = true;
    bot->isSitting = false; // a push cleared it
    bot->anim->SetBool("Sit", true);
    // The seat is 2.8 m from the standing place, so the distance check below passes when the crew
    // mate was really moved back.
    bot->transform()->SetPosition(Vec3(1.8f, 0.0f, 3.2f));
    bot->ReleaseStation();
    EXPECT_FALSE(bot->seatedAtGun);
    EXPECT_FALSE(bot->anim->GetBool("Sit"));
    EXPECT_LT(Flat(bot->transform()->position(), Vec3(4.6f, 0.0f, 3.2f)), 0.01f);
}

// Goes through the reasons for which ChooseTask passes a task over: nothing broken, no tool and no
// place to get one, a tool place that cannot be reached, a task held by another crew mate, and a
// task that cannot be walked to. The steps build on one another, so the fire and the panel stay
// broken to the end.
TEST(BotTasks, ChooseTaskRefusals) {
    Crew c;
    ObjectiveQueue* places = ObjectiveQueue::Instance;
    ASSERT_NE(places, nullptr);
    ASSERT_TRUE(places->hammerExtinguisherSpot);
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, 12.0f));
    Bot* other = c.Spawn(Vec3(5.25f, 0.0f, 24.0f));
    // Both are kept from choosing by themselves, so every change of task below comes from a direct
    // call.
    other->thinkTimer = bot->thinkTimer = 100.0f;

    // Nothing broken: nothing to take.
    EXPECT_FALSE(bot->ChooseTask());

    // A fire and a hull panel; without the tool spot a crew mate with no tools takes neither.
    c.timeline().TriggerFire(2);
    c.timeline().BreakHull(0);
    // Kept so that the real tool spot can be put back further down.
    engine::GameObject* spot = places->hammerExtinguisherSpot.Get();
    places->hammerExtinguisherSpot = nullptr;
    EXPECT_FALSE(bot->ChooseTask());

    // A spot that refuses the destination (off the mesh) is no spot either.
    engine::GameObject* far = c.world.scene().CreateObject("Nowhere");
    far->transform()->SetPosition(Vec3(100.0f, 50.0f, 100.0f));
    places->hammerExtinguisherSpot = far;
    EXPECT_FALSE(bot->ChooseTask());

    // ... but with the extinguisher in hand the fire, though farther than the panel, is taken.
    bot->hasExtinguisher = true;
    // The tool spot is still out of reach here, so the panel is not possible without a hammer; the
    // fire needs nothing fetched, hence pickingUp stays false.
    ASSERT_TRUE(bot->ChooseTask());
    EXPECT_EQ(bot->task.Get(), c.Point(InteractableType::Fires, 2));
    EXPECT_FALSE(bot->pickingUp);

    // Another crew mate does not take the fire this one holds.
    other->hasExtinguisher = true;
    places->hammerExtinguisherSpot = spot;
    // It has the extinguisher too, so the fire would suit it, but the first crew mate holds that
    // task. The panel is left, and with the tool spot back in place the hammer can be fetched.
    ASSERT_TRUE(other->ChooseTask());
    EXPECT_EQ(other->task->Type, InteractableType::HullHammerRepair) << "it goes for the hammer instead";
    EXPECT_TRUE(other->pickingUp);

    // A task it cannot walk to is passed over for the next one.
    bot->task = nullptr;
    // Both tasks are cleared so that a task held by the other crew mate cannot be the reason for
    // the next choice.
    other->task = nullptr;
    InteractionPoint* fire = c.Point(InteractableType::Fires, 2);
    const Vec3 fireAt = fire->transform()->position();
    fire->transform()->SetPosition(Vec3(100.0f, 50.0f, 100.0f));
    bot->hasHammer = true;
    ASSERT_TRUE(bot->ChooseTask());
    EXPECT_EQ(bot->task->Type, InteractableType::HullHammerRepair);
    // Put back where it was, so the scene is left as the game built it.
    fire->transform()->SetPosition(fireAt);
}

TEST(BotTasks, NearestCandidateFirstFetchingTheToolItLacks) {
    Crew c;
    // Extinguisher in hand, a fire 5 m away and a broken panel nearer: it fetches the hammer.
    Bot* bot = c.Spawn(Vec3(2.0f, 0.0f, 9.0f));
    bot->hasExtinguisher = true;
    bot->thinkTimer = 100.0f;
    c.timeline().TriggerFire(2);
    c.timeline().BreakHull(0);
    // Distance decides before tools do. The fire could be fought at once with what is in hand, yet
    // the nearer panel wins even though it means a trip for the hammer.
    ASSERT_TRUE(bot->ChooseTask());
    EXPECT_EQ(bot->task->Type, InteractableType::HullHammerRepair);
    EXPECT_TRUE(bot->pickingUp);
}

TEST(BotTasks, ChoosingAgainAfterAPointIsRemovedSeesOnlyThePointsStillThere) {
    Crew c;
    Bot* bot = c.Spawn(Vec3(2.0f, 0.0f, 9.0f));
    bot->hasExtinguisher = true;
    bot->thinkTimer = 100.0f;
    c.timeline().TriggerFire(2);
    ASSERT_TRUE(bot->ChooseTask());
    EXPECT_EQ(bot->task.Get(), c.Point(InteractableType::Fires, 2));

    // A point the last look saw goes away; the next look must not reach for it.
    InteractionPoint* gone = c.Point(InteractableType::Fires, 0);
    ASSERT_NE(gone, nullptr);
    // Destroy alone may leave the object until later, so FlushDestroys removes it now. From then
    // on gone points to nothing and must not be used.
    c.world.scene().Destroy(gone->gameObject());
    c.world.scene().FlushDestroys();
    bot->task = nullptr;
    // Looks several times, so that a list of points kept from one look to the next would be used
    // as well. The task is cleared after each look to leave the fire free to be chosen again.
    for (int look = 0; look < 3; ++look) {
        ASSERT_TRUE(bot->ChooseTask());
        EXPECT_EQ(bot->task.Get(), c.Point(InteractableType::Fires, 2));
        bot->task = nullptr;
    }
}

TEST(BotTasks, RepairsAStrikeEvery0Point4SecondsAndExtinguishesAUnitEvery0Point6) {
    Crew c;
    Bot* bot = c.Spawn(Vec3(2.0f, 0.0f, 10.9f));
    bot->hasHammer = true;
    // Here the crew mate has to find the work by itself: ChooseTask is not called, so its own
    // thinking must not be held back.
    bot->thinkTimer = 0.0f;
    c.timeline().BreakHull(0);
    InteractionPoint* panel = c.Point(InteractableType::HullHammerRepair, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->CannotInteract());
    // Walk there (calming the passengers it passes first), then count strikes.
    for (int i = 0; i < 3600 && panel->HullcurrentHits() < 1.0f; ++i) c.world.Frames(1, 1.0f / 60.0f);
    ASSERT_GE(panel->HullcurrentHits(), 1.0f) ;
    // Strikes fall at 0, 0.4 and 0.8 s; the next is due at 1.2 s, so stopping at 1.0 s leaves a
    // margin of 0.2 s on both sides.
    c.world.Run(1.0f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(panel->HullcurrentHits(), 3.0f) << "strikes at 0, 0.4 and 0.8 s";
    // Now 1.8 s after the first strike: those at 1.2 and 1.6 s have been added, which makes five.
    c.world.Run(0.8f, 1.0f / 60.0f);
    EXPECT_FALSE(c.timeline().IsHullBroken(0)) << "the fifth strike at 1.6 s repairs it";

    // The tools are swapped by hand so that the fire can be fought without a walk to the tool
    // spot.
    bot->hasExtinguisher = true;
    bot->hasHammer = false;
    c.timeline().TriggerFire(1);
    InteractionPoint* fire = c.Point(InteractableType::Fires, 1);
    for (int i = 0; i < 3600 && fire->HullcurrentHits() <= 0.0f; ++i) c.world.Frames(1, 1.0f / 60.0f);
    ASSERT_GT(fire->HullcurrentHits(), 0.0f);
    EXPECT_TRUE(bot->shooting || c.timeline().Fires[1]);
    // Counted from the first unit at time 0: the second comes at 0.6 s and the third not before
    // 1.2 s, so at 1.0 s the fire still burns and at 1.4 s it is out.
    c.world.Run(1.0f, 1.0f / 60.0f);
    EXPECT_TRUE(c.timeline().Fires[1]) << "two units by 0.6 s, not three";
    c.world.Run(0.4f, 1.0f / 60.0f);
    EXPECT_FALSE(c.timeline().Fires[1]) << "the third unit at 1.2 s puts it out";
}

TEST(BotTasks, EmptyOrMissingPatrolPointsLeaveTheCrewMateStanding) {
    Crew c;
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, 12.0f));
    ObjectiveQueue* places = ObjectiveQueue::Instance;
    // A copy of the list, restored at the end because the test overwrites the original.
    auto kept = places->randomPatrol;
    places->randomPatrol.clear();
    bot->RandomPatrol();
    EXPECT_FALSE(bot->agent->hasPath());
    // Three entries that all point to nothing: a list that is not empty but still offers no place
    // to go.
    places->randomPatrol.assign(3, engine::Ref<engine::GameObject>());
    bot->RandomPatrol();
    EXPECT_FALSE(bot->agent->hasPath());
    // During the flight, points behind the cabin are left out; the one inside is taken.
    engine::GameObject* behind = c.world.scene().CreateObject("Behind");
    behind->transform()->SetPosition(Vec3(5.25f, 0.0f, -6.0f));
    engine::GameObject* inside = c.world.scene().CreateObject("Inside");
    inside->transform()->SetPosition(Vec3(5.25f, 0.0f, 20.0f));
    // One point behind the cabin, one empty entry and one usable point, so both kinds have to be
    // skipped for the last to be picked.
    places->randomPatrol = {behind, engine::Ref<engine::GameObject>(), inside};
    for (int i = 0; i < 5; ++i) {
        // Without this, a path left from the round before would make hasPath true even if
        // RandomPatrol did nothing.
        bot->agent->ResetPath();
        bot->RandomPatrol();
        ASSERT_TRUE(bot->agent->hasPath());
        // The usable point is at z = 20 and the one behind at z = -6; 17 leaves 3 m of play for a
        // goal that is not exactly on the point.
        EXPECT_GT(bot->agent->destination().z, 17.0f);
    }
    places->randomPatrol = kept;
}

TEST(BotBody, TwoCrewMatesPassInTheAisleWithoutWalkingThroughEachOther) {
    Crew c;
    Bot* a = c.Spawn(Vec3(5.25f, 0.0f, 8.0f));
    Bot* b = c.Spawn(Vec3(5.25f, 0.0f, 24.0f));
    a->thinkTimer = b->thinkTimer = 100.0f;
    // They start 16 m apart and each heads for the place where the other began, so they must meet
    // in the middle.
    ASSERT_TRUE(a->SetDestination(Vec3(5.25f, 0.0f, 24.0f), 2.0f));
    ASSERT_TRUE(b->SetDestination(Vec3(5.25f, 0.0f, 8.0f), 2.0f));
    float closest = 100.0f;
    // Six seconds. Reaching the 13 m checked below takes about 2.6 s at full speed, which leaves
    // time to slow down and step aside.
    for (int i = 0; i < 360; ++i) {
        c.world.Frames(1, 1.0f / 60.0f);
        closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
    }
    // Two agents of radius 0.35 touch at 0.7 m, so 0.6 allows a slight brush but no walking
    // through.
    EXPECT_GT(closest, 0.6f) << "they step round each other";
    EXPECT_GT(a->transform()->position().z, 21.0f);
    EXPECT_LT(b->transform()->position().z, 11.0f);
}

TEST(BotStations, FliesWhenNothingElseNeedsDoingAndLeavesTheSeatForADisaster) {
    Crew c;
    PlaneSteering* plane = GameManager::Instance->planeSteering.Get();
    ASSERT_NE(plane, nullptr);
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, 30.0f), true);
    bot->thinkTimer = 100.0f;
    for (int i = 0; i < 3600 && !bot->IsPiloting(); ++i) c.world.Frames(1, 1.0f / 60.0f);
    ASSERT_TRUE(bot->IsPiloting()) << bot->Activity();
    EXPECT_EQ(plane->BotPilot(), bot);
    const float shift = bot->stationUntil - engine::Time::GameTime();
    // A shift lasts 45 to 60 s; the 0.1 s below 45 allows for time already used since it sat down.
    EXPECT_GE(shift, 44.9f);
    EXPECT_LE(shift, 60.0f);
    // A breach with nobody else on it: the pilot gets up to help.
    c.timeline().BreakHull(1);
    // thinkTimer was set to 100, so leaving the seat within two frames shows that the pilot reacts
    // to the breach without waiting for its next look for tasks.
    c.world.Frames(2, 1.0f / 60.0f);
    EXPECT_FALSE(bot->IsPiloting());
    // The plane must let go of the pilot as well; otherwise it would still count as flown by a
    // crew mate who has left.
    EXPECT_EQ(plane->BotPilot(), nullptr);
}

TEST(BotStations, MansTheDoorGunWhileAHelicopterIsInReachThenWatchesAndStandsUp) {
    Crew c;
    MachineGun* gun = nullptr;
    for (InteractionPoint* p : c.world.scene().FindObjectsOfType<InteractionPoint>(true))
        if (p->Type == InteractableType::MGRight) gun = p->mg.Get();
    ASSERT_NE(gun, nullptr);
    // Some guns have no separate pivot; the gun's own transform then takes its place so that
    // aiming has something to turn.
    if (!gun->pitchPivot) gun->pitchPivot = gun->transform();
    gun->rightGun = true;
    // A helicopter off the right side, hovering.
    engine::GameObject* heli = c.world.scene().CreateObject("Helicopter");
    heli->transform()->SetPosition(Vec3(60.0f, 0.0f, 5.0f));
    // A crew mate flying the plane stays in the seat until its shift ends; this one does not fly.
    GameManager::Instance->planeSteering = nullptr;
    auto* enemy = heli->AddComponent<AIHelicopter>();
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, 8.0f), true);
    bot->thinkTimer = 100.0f;
    for (int i = 0; i < 3600 && !bot->IsGunning(); ++i) {
        enemy->tripActive = false; // it hovers where it is put
        heli->transform()->SetPosition(Vec3(60.0f, 0.0f, 5.0f));
        c.world.Frames(1, 1.0f / 60.0f);
    }
    ASSERT_TRUE(bot->IsGunning());
    // The crew mate may have chosen another gun than the one found above, so the checks go on with
    // the gun it actually took.
    gun = bot->stationGun.Get();
    EXPECT_EQ(gun->CurrentBot.Get(), bot);
    EXPECT_EQ(gun->botTarget.Get(), enemy);
    EXPECT_TRUE(bot->isSitting);
    EXPECT_TRUE(bot->seatedAtGun);
    const Vec3 seat = bot->stationGunSeat->position();
    EXPECT_LT(Flat(bot->transform()->position(), seat), 0.01f) << "held at the gunner's seat";

    // The enemy gone: the gunner keeps watching 3 to 5 s, then stands up where it sat down.
    enemy->dead = true;
    const float downAt = engine::Time::GameTime();
    for (int i = 0; i < 600 && bot->IsGunning(); ++i) c.world.Frames(1, 1.0f / 60.0f);
    const float watched = engine::Time::GameTime() - downAt;
    EXPECT_GE(watched, 3.0f);
    // The extra 0.1 s covers the length of the frames between the end of the watch and the check.
    EXPECT_LE(watched, 5.1f);
    EXPECT_FALSE(bot->isSitting);
    EXPECT_FALSE(bot->seatedAtGun);
    // The gun has to drop its side of the link too, or it would stay taken for the next gunner.
    EXPECT_EQ(gun->CurrentBot.Get(), nullptr);
}

TEST(BotStations, APlayerMountingTheGunReleasesTheGunner) {
    Crew c;
    MachineGun* gun = nullptr;
    for (InteractionPoint* p : c.world.scene().FindObjectsOfType<InteractionPoint>(true))
        if (p->Type == InteractableType::MGRight) gun = p->mg.Get();
    ASSERT_NE(gun, nullptr);
    if (!gun->pitchPivot) gun->pitchPivot = gun->transform();
    gun->rightGun = true;
    engine::GameObject* heli = c.world.scene().CreateObject("Helicopter");
    heli->transform()->SetPosition(Vec3(60.0f, 0.0f, 5.0f));
    GameManager::Instance->planeSteering = nullptr;
    auto* enemy = heli->AddComponent<AIHelicopter>();
    Bot* bot = c.Spawn(Vec3(5.25f, 0.0f, 8.0f), true);
    for (int i = 0; i < 3600 && !bot->IsGunning(); ++i) {
        enemy->tripActive = false; // it hovers where it is put
        heli->transform()->SetPosition(Vec3(60.0f, 0.0f, 5.0f));
        c.world.Frames(1, 1.0f / 60.0f);
    }
    ASSERT_TRUE(bot->IsGunning());
    gun = bot->stationGun.Get();
    // Seating the player is all the test does. The gunner is not told to leave, so the release has
    // to follow from the player taking the gun, within one frame.
    GameManager::Instance->localPlayer->Sit(gun->transform()->position(), gun);
    c.world.Frames(1, 1.0f / 60.0f);
    EXPECT_FALSE(bot->IsGunning());
    EXPECT_FALSE(bot->seatedAtGun);
}

} // namespace
