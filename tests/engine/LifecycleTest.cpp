/*
 * Checks when components get their callbacks, when destroyed objects really go, and how scenes are
 * searched and reloaded. Each test puts a builder in `build`, loads scene 0, which runs it, and
 * then steps frames by hand. Probe components append to the shared `calls` list, so one comparison
 * covers both which callbacks ran and their order.
 */
#include "engine/Engine.h"
#include "engine/Time.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Shared by all probes and left over between tests, so SetUp clears it; tests clear it again to
// look at one step alone.
std::vector<std::string> calls;

struct Probe : Component {
    std::string tag;
    int order = 0;
    explicit Probe(std::string t, int o = 0) : tag(std::move(t)), order(o) {}
    int ExecutionOrder() const override { return order; }
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { calls.push_back(tag + ".Fixed"); }
    void LateUpdate() override { calls.push_back(tag + ".Late"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
};

// Has no callback but Update and writes nothing to `calls`.
struct UpdateOnly : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

class LifecycleTest : public testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        Time::Reset();
        // The builder is looked up when the scene loads, not when it is registered, so a test can
        // set it after SetUp. Without one the scene is empty.
        engine.RegisterScene(0, "Test", [this](Scene& s) {
            if (build) build(s);
        });
    }
    Engine engine;
    std::function<void(Scene&)> build;
};
} // namespace

TEST_F(LifecycleTest, PhasesRunInFrameOrderAndByExecutionOrder) {
    build = [](Scene& s) {
        s.CreateObject("b")->AddComponent<Probe>("b", 100);
        s.CreateObject("a")->AddComponent<Probe>("a", -100);
    };
    engine.LoadSceneNow(0);
    // Loading wakes every component before enabling any, in creation order: b comes first although
    // its execution order of 100 is the later one.
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Awake", "a.Awake", "b.OnEnable", "a.OnEnable"}));
    calls.clear();
    engine.Frame(0.02f);
    // Start still follows creation order, while the fixed, normal and late updates go by execution
    // order, −100 before 100. The 0.02 s frame holds exactly one fixed step.
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Start", "a.Start", "a.Fixed", "b.Fixed", "a.Update", "b.Update",
                                               "a.Late", "b.Late"}));
}

TEST_F(LifecycleTest, DeactivationDisablesSubtreeAndDestroyIsDeferred) {
    GameObject* parent = nullptr;
    build = [&](Scene& s) {
        parent = s.CreateObject("p");
        GameObject* child = s.CreateObject("c", parent->transform());
        child->AddComponent<Probe>("c");
    };
    engine.LoadSceneNow(0);
    engine.Frame(0.016f);
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
    engine.Frame(0.016f);
    EXPECT_EQ(calls.size(), 1u) << "an inactive subtree gets no frames";
    // Made active again so that the destruction below has something to disable: OnDisable is
    // expected before OnDestroy.
    parent->SetActive(true);
    Ref<GameObject> ref(parent);
    engine.scene()->Destroy(parent);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    calls.clear();
    engine.Frame(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, WeakReferencesReadAbsentAfterDestructionEvenWhenSlotIsReused) {
    build = [](Scene& s) { s.CreateObject("x")->AddComponent<UpdateOnly>(); };
    engine.LoadSceneNow(0);
    auto* comp = engine.scene()->FindObjectOfType<UpdateOnly>();
    Ref<UpdateOnly> ref(comp);
    ASSERT_EQ(ref.Get(), comp);
    engine.scene()->Destroy(comp->gameObject());
    engine.Frame(0.016f);
    EXPECT_EQ(ref.Get(), nullptr);
    // Created after the old component is gone, so that its slot may be taken over; a reference
    // that compared only slots would come back to life here.
    auto* fresh = engine.scene()->CreateObject("y")->AddComponent<UpdateOnly>();
    EXPECT_EQ(ref.Get(), nullptr) << "a new object in the same slot is not the old one";
    EXPECT_NE(Ref<UpdateOnly>(fresh).Get(), nullptr);
}

TEST_F(LifecycleTest, FindsInactiveObjectsInSceneOrder) {
    build = [](Scene& s) {
        GameObject* a = s.CreateObject("Menu");
        s.CreateObject("Target", a->transform())->SetActive(false);
        s.CreateObject("Target");
    };
    engine.LoadSceneNow(0);
    std::vector<GameObject*> all;
    // The last argument asks for inactive objects too; the child of Menu is found first because it
    // was created earlier.
    engine.scene()->FindAll("Target", all, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->ParentObject()->name(), "Menu");
    EXPECT_EQ(engine.scene()->Find("Target"), all[1]) << "Find skips inactive objects";
}

TEST_F(LifecycleTest, ReloadRebuildsTheScene) {
    int builds = 0;
    build = [&](Scene& s) {
        ++builds;
        s.CreateObject("root");
    };
    engine.LoadSceneNow(0);
    Ref<GameObject> old(engine.scene()->Find("root"));
    // Only requests the load. The old root lives until the frame ends, and then the builder runs a
    // second time.
    engine.LoadScene(0);
    EXPECT_TRUE(old) << "the load happens at the end of the frame";
    engine.Frame(0.016f);
    EXPECT_FALSE(old);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(engine.scene()->Find("root"), nullptr);
}
