/*
 * Checks when networked behaviours get their spawn, fixed-step and render hooks, with a running
 * runner, a disabled one or none. Recorder components append each hook to a shared journal, and
 * the tests read order and number of calls from it. Without a working runner the behaviour's own
 * engine phases call the hooks; a running runner calls them itself and also spawns registered
 * objects as the scene loads. The last tests check authority, player references and the mirrored
 * transform without the journal.
 */
#include "FlowFixture.h"
#include "game/flow/NetworkBehaviour.h"
#include "game/flow/NetworkObject.h"
#include "game/flow/NetworkRunner.h"
#include "game/flow/NetworkTransform.h"
#include "game/flow/PlayerRef.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace game;

namespace {

// The scene creates the recorders, so they reach the running test's log through this pointer. It
// is set between SetUp and TearDown, and the hooks use it unchecked: a Recorder in a test without
// this fixture would dereference null.
std::vector<std::string>* journal = nullptr;

// Entries have the form "id:hook", with the id read when the hook runs. A test can therefore set
// id right after AddComponent, as long as no hook has fired by then; otherwise the entry would
// carry the default "r".
struct Recorder : NetworkBehaviour {
    std::string id = "r";
    int spawns = 0;
    void Spawned() override { ++spawns; journal->push_back(id + ":spawned"); }
    void FixedUpdateNetwork() override { journal->push_back(id + ":fixed"); }
    void Render() override { journal->push_back(id + ":render"); }
};

// Replaces the physics-step and late-frame dispatch with its own work.
struct OwnSteps : Recorder {
    // Kept apart from the journal, so a test can see that the own step ran while no "fixed" or
    // "render" entry appeared.
    int ownFixed = 0, ownLate = 0;
    void FixedUpdate() override { ++ownFixed; }
    void LateUpdate() override { ++ownLate; }
};

// Does creation work of its own after the base's, and notes what Spawned found ready.
struct Prepared : Recorder {
    bool ready = false, readyAtSpawn = false, objectAtSpawn = false;
    void Awake() override {
        // The override replaces the base's Awake, so the base has to be called explicitly, and
        // first, before this type marks itself ready.
        NetworkBehaviour::Awake();
        ready = true;
        journal->push_back(id + ":created");
    }
    void Spawned() override {
        // Copies the flag at this moment. If Spawned ran before Awake, the copy would stay false
        // even though ready becomes true later.
        readyAtSpawn = ready;
        objectAtSpawn = Object() != nullptr;
        Recorder::Spawned();
    }
};

int Count(const std::vector<std::string>& log, const std::string& entry) {
    int n = 0;
    // The comparison adds 0 or 1, and entries must match in full: "a:fixed" does not count
    // "b:fixed".
    for (const auto& e : log) n += e == entry;
    return n;
}

class NetworkBehaviourTest : public testing::Test {
protected:
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> log;
};

// The object is added after the scene has loaded and there is no runner, so the behaviour has to
// spawn itself ahead of whichever hook comes first.
TEST_F(NetworkBehaviourTest, WithoutRunnerSpawnedRunsOnceBeforeTheFirstHook) {
    FlowEngine world([](engine::Scene&) {});
    auto* r = world.scene().CreateObject("late")->AddComponent<Recorder>();
    world.Frames(3);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "r:spawned");
    EXPECT_EQ(r->spawns, 1);
    // A lower bound, because physics steps need not match frames one to one. Rendering happens
    // once a frame, hence exactly 3 for 3 frames.
    EXPECT_GE(Count(log, "r:fixed"), 2);
    EXPECT_EQ(Count(log, "r:render"), 3);
    EXPECT_EQ(r->Runner(), nullptr);
    EXPECT_EQ(r->Object(), nullptr);
}

TEST_F(NetworkBehaviourTest, RunningRunnerDrivesTheHooksAndSpawnsRegisteredObjects) {
    FlowEngine world([](engine::Scene& s) {
        engine::GameObject* g = s.CreateObject("obj");
        g->AddComponent<NetworkObject>();
        g->AddComponent<Recorder>()->id = "a";
        s.CreateObject("runner")->AddComponent<NetworkRunner>();
    });
    // No frame has run yet, so the spawn counted below comes from loading the scene alone.
    NetworkRunner* runner = NetworkRunner::Default();
    ASSERT_NE(runner, nullptr);
    EXPECT_TRUE(runner->IsRunning());
    EXPECT_EQ(Count(log, "a:spawned"), 1) << "registration at the runner's creation spawns the object";
    auto* a = world.scene().FindObjectOfType<Recorder>();
    ASSERT_NE(a->Object(), nullptr);
    EXPECT_EQ(a->Runner(), runner);
    EXPECT_EQ(runner->ActiveObjects().size(), 1u);

    // Drops the entry written while loading, so a second spawn of "a" would show up as a count of
    // 1 instead of 0.
    log.clear();
    // A behaviour created during play: the runner's physics step may reach it before its first frame.
    auto* b = world.scene().CreateObject("fresh")->AddComponent<Recorder>();
    b->id = "b";
    world.Frames(5);
    // Tick covers the runner's whole life and the log just the time since it was cleared; the two
    // agree because no frame ran before the clear. If the behaviour's own physics step also called
    // the hook, the journal would hold more entries than ticks.
    EXPECT_EQ(Count(log, "a:fixed"), static_cast<int>(runner->Tick()));
    EXPECT_EQ(Count(log, "a:render"), 5);
    // This object has no NetworkObject and was never registered, yet it gets exactly one spawn,
    // whichever of the runner's step and its own first frame comes first.
    EXPECT_EQ(Count(log, "b:spawned"), 1);
    EXPECT_EQ(Count(log, "a:spawned"), 0);

    world.scene().Destroy(runner->gameObject());
    // The frame lets the destruction take effect before Default() is read.
    world.Frames(1);
    EXPECT_EQ(NetworkRunner::Default(), nullptr);
}

TEST_F(NetworkBehaviourTest, RegisteredObjectsSpawnAfterTheirOwnCreationWhereverTheRunnerStands) {
    // The scene order of two networked objects and the runner, runner first, between and last.
    for (int runnerAt : {0, 1, 2}) {
        SCOPED_TRACE("runner at " + std::to_string(runnerAt));
        log.clear();
        FlowEngine world([runnerAt](engine::Scene& s) {
            int networked = 0;
            // With runnerAt 1, slot 0 becomes obj0 with id "a", slot 1 the runner and slot 2 obj1
            // with id "b". The networked objects keep their order in each round, and just the
            // runner's place changes.
            for (int slot = 0; slot < 3; ++slot) {
                if (slot == runnerAt) {
                    s.CreateObject("runner")->AddComponent<NetworkRunner>();
                    continue;
                }
                engine::GameObject* g = s.CreateObject("obj" + std::to_string(networked));
                g->AddComponent<NetworkObject>();
                g->AddComponent<Prepared>()->id = networked == 0 ? "a" : "b";
                ++networked;
            }
        });
        EXPECT_EQ(Count(log, "a:spawned"), 1) << "spawned when the scene loads, before any frame";
        EXPECT_EQ(Count(log, "b:spawned"), 1);
        // Position of the first match, or log.size() if there is none. A missing left side
        // therefore fails the comparisons below, while the right sides are known to exist from the
        // counts above.
        const auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
        EXPECT_LT(at("a:created"), at("a:spawned"));
        EXPECT_LT(at("b:created"), at("b:spawned"));
        EXPECT_LT(at("a:spawned"), at("b:spawned")) << "in scene order";
        std::vector<Prepared*> all = world.scene().FindObjectsOfType<Prepared>(true);
        for (Prepared* p : all) {
            EXPECT_TRUE(p->readyAtSpawn) << p->id;
            EXPECT_TRUE(p->objectAtSpawn) << p->id;
            EXPECT_EQ(p->Runner(), NetworkRunner::Default());
        }
        // A behaviour can also spawn itself in its first frame, as the test without a runner
        // shows; these frames prove that this does not repeat the runner's spawn.
        world.Frames(3);
        EXPECT_EQ(Count(log, "a:spawned"), 1);
        EXPECT_EQ(Count(log, "b:spawned"), 1);
        EXPECT_EQ(NetworkRunner::Default()->ActiveObjects().size(), 2u);
    }
}

// The runner created first wins. The second stays in the scene as a disabled component and does
// not run, so behaviours are not driven twice.
TEST_F(NetworkBehaviourTest, SecondRunnerDisablesItselfAndLeavesTheFirstAsDefault) {
    FlowEngine world([](engine::Scene& s) {
        s.CreateObject("first")->AddComponent<NetworkRunner>();
        s.CreateObject("second")->AddComponent<NetworkRunner>();
    });
    auto runners = world.scene().FindObjectsOfType<NetworkRunner>(true);
    ASSERT_EQ(runners.size(), 2u);
    EXPECT_EQ(NetworkRunner::Default(), runners[0]);
    EXPECT_TRUE(runners[0]->enabled());
    EXPECT_FALSE(runners[1]->enabled());
    EXPECT_FALSE(runners[1]->IsRunning());
}

// Each half has its own block, so the first world is gone before the second is built. Without a
// runner, the overridden FixedUpdate and LateUpdate keep the hooks from being called; with one,
// the hooks are called directly and the overrides cannot stop them.
TEST_F(NetworkBehaviourTest, OverriddenPhasesReplaceTheBaseDispatch) {
    {
        FlowEngine world([](engine::Scene& s) { s.CreateObject("own")->AddComponent<OwnSteps>()->id = "o"; });
        auto* o = world.scene().FindObjectOfType<OwnSteps>();
        world.Frames(4);
        EXPECT_GT(o->ownFixed, 0);
        EXPECT_EQ(o->ownLate, 4);
        EXPECT_EQ(Count(log, "o:fixed"), 0) << "no runner: the own step replaces the dispatch";
        EXPECT_EQ(Count(log, "o:render"), 0);
        EXPECT_EQ(Count(log, "o:spawned"), 1) << "the first frame still spawns it";
    }
    log.clear();
    {
        FlowEngine world([](engine::Scene& s) {
            s.CreateObject("own")->AddComponent<OwnSteps>()->id = "o";
            s.CreateObject("runner")->AddComponent<NetworkRunner>();
        });
        world.Frames(4);
        EXPECT_GT(Count(log, "o:fixed"), 0) << "a running runner still reaches it";
        EXPECT_EQ(Count(log, "o:render"), 4);
    }
}

TEST_F(NetworkBehaviourTest, DisabledRunnerLeavesTheBehavioursToThemselves) {
    FlowEngine world([](engine::Scene& s) {
        s.CreateObject("runner")->AddComponent<NetworkRunner>();
        s.CreateObject("r")->AddComponent<Recorder>();
    });
    // Switched off after loading but before the first frame. The behaviour must then fall back on
    // its own dispatch: 3 frames give 3 render calls and still a single spawn.
    NetworkRunner::Default()->SetEnabled(false);
    world.Frames(3);
    EXPECT_EQ(Count(log, "r:render"), 3);
    EXPECT_EQ(Count(log, "r:spawned"), 1);
}

TEST_F(NetworkBehaviourTest, RegisterAndDespawnIgnoreAbsentObjectsAndSpawnOnlyOnce) {
    FlowEngine world([](engine::Scene& s) { s.CreateObject("runner")->AddComponent<NetworkRunner>(); });
    NetworkRunner* runner = NetworkRunner::Default();
    runner->Register(nullptr);
    runner->Despawn(nullptr);
    engine::GameObject* g = world.scene().CreateObject("late");
    auto* obj = g->AddComponent<NetworkObject>();
    auto* r = g->AddComponent<Recorder>();
    // The object was added after loading and no frame follows, so the one spawn comes from
    // Register itself. The second call must add neither a spawn nor a list entry.
    runner->Register(obj);
    runner->Register(obj);
    EXPECT_EQ(r->spawns, 1);
    EXPECT_EQ(runner->ActiveObjects().size(), 1u);
    // The runner's list is empty at once, whereas the game object is looked up after a frame has
    // passed.
    runner->Despawn(obj);
    EXPECT_TRUE(runner->ActiveObjects().empty());
    world.Frames(1);
    EXPECT_EQ(world.scene().Find("late"), nullptr);
}

// There is no runner in this scene: a lone object belongs to player 0 and holds both authorities.
// None uses -1, so it cannot be mistaken for that player.
TEST(NetworkValues, AuthorityAndPlayerReferences) {
    FlowEngine world([](engine::Scene& s) { s.CreateObject("o")->AddComponent<NetworkObject>(); });
    auto* obj = world.scene().FindObjectOfType<NetworkObject>();
    EXPECT_TRUE(obj->HasInputAuthority());
    EXPECT_TRUE(obj->HasStateAuthority());
    EXPECT_EQ(obj->InputAuthority(), PlayerRef{0});
    EXPECT_EQ(PlayerRef::None.playerId, -1);
    EXPECT_NE(PlayerRef::None, PlayerRef{0});
}

TEST(NetworkValues, TransformMirrorsThePoseOnRender) {
    FlowEngine world([](engine::Scene& s) { s.CreateObject("t")->AddComponent<NetworkTransform>(); });
    auto* t = world.scene().FindObjectOfType<NetworkTransform>();
    world.Frames(1);
    t->transform()->SetPosition(engine::Vec3(1, 2, 3));
    t->syncRotation = false;
    t->transform()->SetEulerAngles(engine::Vec3(0, 90, 0));
    world.Frames(1);
    EXPECT_EQ(t->InterpolatedPosition, engine::Vec3(1, 2, 3));
    // A mirrored turn of 90 degrees about y would give w = cos 45°, about 0.707. A value of 1
    // means the rotation is still the identity from before syncRotation was cleared, while the
    // position did follow.
    EXPECT_NEAR(t->InterpolatedRotation.w, 1.0f, 1e-5f) << "rotation not synchronised after spawn";
}

} // namespace
