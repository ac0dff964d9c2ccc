/*
 * Runs an engine frame by frame and compares the two poses a rigid body has: the one physics
 * holds, read through the Rigidbody, and the one its transform shows. Frames of 1/60 s against
 * physics steps of 0.02 s leave a changing remainder, so some frames run no step and the blend
 * between steps becomes visible. The tests build a sliding box, advance it by whole frames and
 * look at the x the transform shows after each. They go through smooth motion, triggers,
 * teleports, queued moves, switching the blend off, and pausing.
 */
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float Frame60 = 1.0f / 60.0f;
constexpr float Speed = 3.0f;
// 3 / 60 = 0.05 units a frame when the motion is smooth. A physics step covers 3 * 0.02 = 0.06,
// and the tests tell the two apart by that difference.
constexpr float PerFrame = Speed / 60.0f;

// Moves its dynamic body along +x with MovePosition every physics step.
struct FixedMover : Component {
    // Starts from the physics pose rather than the transform: a blended transform lags behind, so
    // adding to it would make each move too short.
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + Vec3(Speed * Time::FixedDeltaTime, 0, 0));
    }
};

// Writes down the blend factors the engine hands to the scene's systems, and when.
struct AlphaRecorder : SceneSystem {
    explicit AlphaRecorder(Scene&) {}
    void AfterFixedSteps(float alpha) override {
        alphas.push_back(alpha);
        log.push_back("blend");
    }
    // Gets one entry per call, so its size also tells how often the engine called.
    std::vector<float> alphas;
    // Shared with UpdateRecorder, so the order of the entries is the order of the calls across
    // both types.
    std::vector<std::string> log;
};

struct UpdateRecorder : Component {
    // Must be set before the first frame runs, as Update uses it without a null check.
    AlphaRecorder* recorder = nullptr;
    void Update() override { recorder->log.push_back("update"); }
};

struct TriggerCounter : Component {
    int enters = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
};

class PhysicsInterpolationTest : public testing::Test {
protected:
    // Time and the layer matrix are reached through static calls and outlive the fixture, so they
    // are reset before each test. The scene has to be registered before it can be loaded, and its
    // empty builder gives each test a bare scene.
    void SetUp() override {
        Time::Reset();
        Physics::ResetLayerCollisionMatrix();
        engine.RegisterScene(0, "PhysicsInterpolationTest", [](Scene&) {});
        engine.LoadSceneNow(0);
    }
    void TearDown() override { Time::SetTimeScale(1.0f); }

    Scene& scene() { return *engine.scene(); }

    // A gravity-free box that slides along +x at Speed (by velocity, or by MovePosition when asked).
    Rigidbody* Slider(float z, RigidbodyInterpolation mode, bool byMovePosition = false) {
        GameObject* g = scene().CreateObject("Slider");
        g->transform()->SetPosition(Vec3(0, 5, z));
        g->AddComponent<BoxCollider>(Vec3(0.5f));
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetInterpolation(mode);
        // The two ways of moving exclude each other: a body with the mover is given no velocity,
        // so its motion comes from MovePosition alone.
        if (byMovePosition) g->AddComponent<FixedMover>();
        else rb->SetVelocity(Vec3(Speed, 0, 0));
        return rb;
    }

    // The transform's x after each of n frames of 1/60 s.
    std::vector<float> Track(Rigidbody* rb, int n) {
        // Callers that only need time to pass ignore the result. Element 0 is the pose after the
        // first frame, not the starting pose.
        std::vector<float> xs;
        for (int i = 0; i < n; ++i) {
            engine.Frame(Frame60);
            xs.push_back(rb->transform()->position().x);
        }
        return xs;
    }

    Engine engine;
};

} // namespace

// Judges smoothness by the difference between neighbouring frames: an interpolated body must move
// 0.05 each time, while a plain one stands still in some frames and jumps 0.06 in others.
TEST_F(PhysicsInterpolationTest, InterpolatedBodiesAdvanceEveryFrameAndOthersRepeatFrames) {
    struct Case {
        const char* name;
        RigidbodyInterpolation mode;
        bool byMovePosition;
        bool smooth;
    };
    const Case cases[] = {{"velocity, interpolated", RigidbodyInterpolation::Interpolate, false, true},
                          {"MovePosition, interpolated", RigidbodyInterpolation::Interpolate, true, true},
                          {"velocity, not interpolated", RigidbodyInterpolation::None, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = Slider(0.0f, c.mode, c.byMovePosition);
        // Six frames are 0.1 s, or five steps: one full round of the step pattern.
        Track(rb, 6); // settle in
        std::vector<float> xs = Track(rb, 120);
        int repeats = 0;
        float largest = 0.0f;
        for (size_t i = 1; i < xs.size(); ++i) {
            float step = xs[i] - xs[i - 1];
            // Half a frame's travel, 0.025, lies well between a repeated pose (0) and either kind
            // of real movement (0.05 or 0.06).
            if (step < 0.5f * PerFrame) ++repeats;
            largest = std::max(largest, step);
            if (c.smooth) {
                EXPECT_NEAR(step, PerFrame, 0.01f * PerFrame) << "frame " << i;
            }
        }
        if (c.smooth) {
            EXPECT_EQ(repeats, 0);
            EXPECT_LE(largest, 1.5f * PerFrame);
        } else {
            // 50 steps a second over 60 frames: one frame in six shows the pose again.
            EXPECT_GE(repeats, 18);
            EXPECT_GT(largest, 1.1f * PerFrame);
        }
        scene().Destroy(rb->gameObject());
        // Gives the engine a frame between destroying this body and placing the next one in the
        // same lane.
        engine.Frame(Frame60);
    }
}

TEST_F(PhysicsInterpolationTest, PhysicsPoseAndTriggersIgnoreTheBlend) {
    // Twins on two lanes, only one interpolated: the simulation must not tell them apart.
    Rigidbody* smooth = Slider(0.0f, RigidbodyInterpolation::Interpolate);
    Rigidbody* plain = Slider(10.0f, RigidbodyInterpolation::None);
    TriggerCounter* counters[2] = {};
    for (int lane = 0; lane < 2; ++lane) {
        Rigidbody* rb = lane == 0 ? smooth : plain;
        // The sensor is a child of the body, so it is carried by a transform that is blended in
        // one lane and not in the other. This would show up if triggers used the displayed pose.
        GameObject* sensor = scene().CreateObject("Sensor", rb->transform());
        sensor->transform()->SetLocalPosition(Vec3(0.6f, 0, 0));
        sensor->AddComponent<SphereCollider>(0.1f)->SetIsTrigger(true);
        GameObject* gate = scene().CreateObject("Gate");
        // The gate's near face is at x = 1.8. The sensor's leading edge is 0.7 ahead of the body
        // and gets there at body x = 1.1, after about 0.37 s, well inside the 90 frames. The lanes
        // are 10 apart and the gates 2 deep, so neither lane touches the other's gate.
        gate->transform()->SetPosition(Vec3(1.9f, 5, 10.0f * static_cast<float>(lane)));
        gate->AddComponent<BoxCollider>(Vec3(0.2f, 2, 2))->SetIsTrigger(true);
        counters[lane] = rb->gameObject()->AddComponent<TriggerCounter>();
    }
    // -1 means not entered yet; only the first frame with a count is kept.
    int enteredAt[2] = {-1, -1};
    for (int frame = 0; frame < 90; ++frame) {
        engine.Frame(Frame60);
        EXPECT_NEAR(smooth->position().x, plain->position().x, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(plain->transform()->position().x, plain->position().x, 1e-6f);
        // The shown pose may trail physics by at most one step, 0.06, and may never run ahead of
        // it.
        float lag = smooth->position().x - smooth->transform()->position().x;
        EXPECT_GE(lag, -1e-5f) << "the blend shows a pose between the last two steps";
        EXPECT_LE(lag, Speed * Time::FixedDeltaTime + 1e-5f);
        for (int lane = 0; lane < 2; ++lane)
            if (enteredAt[lane] < 0 && counters[lane]->enters > 0) enteredAt[lane] = frame;
    }
    // Without this check, two lanes that never entered would both hold -1 and pass as equal.
    EXPECT_GE(enteredAt[0], 0);
    EXPECT_EQ(enteredAt[0], enteredAt[1]);
}

TEST_F(PhysicsInterpolationTest, TeleportLandsWhereAskedWithoutBlendingFromTheOldPlace) {
    struct Case {
        const char* name;
        bool byRigidbody; // Rigidbody::SetPosition, else the transform moved by code
        bool keepVelocity;
    };
    const Case cases[] = {{"Rigidbody::SetPosition, stopped", true, false},
                          {"Rigidbody::SetPosition, sliding on", true, true},
                          {"transform moved by code, stopped", false, false},
                          {"transform moved by code, sliding on", false, true}};
    // Differs from the slider's path on all three axes, so a leftover of the old pose shows up on
    // each of them.
    const Vec3 target(-20, 7, 3);
    for (const Case& c : cases) {
        // Every phase of the 5-steps-in-6-frames pattern, so both step and no-step frames follow.
        for (int phase = 0; phase < 6; ++phase) {
            SCOPED_TRACE(std::string(c.name) + ", phase " + std::to_string(phase));
            Rigidbody* rb = Slider(0.0f, RigidbodyInterpolation::Interpolate);
            Track(rb, 20 + phase);
            if (c.byRigidbody) rb->SetPosition(target);
            else rb->transform()->SetPosition(target);
            if (!c.keepVelocity) rb->SetVelocity(Vec3(0.0f));
            std::vector<float> xs = Track(rb, 3);
            Vec3 shown = rb->transform()->position();
            EXPECT_NEAR(shown.y, target.y, 1e-5f);
            EXPECT_NEAR(shown.z, target.z, 1e-5f);
            if (c.keepVelocity) {
                EXPECT_GE(xs[0], target.x - 1e-5f) << "nothing of the old place";
                // The old x is about 1, so a blend with it would land above the target: a tenth of
                // the old pose gives -17.9, far over the limit of about -19.95.
                EXPECT_LE(xs[0], target.x + PerFrame + 1e-4f);
                EXPECT_NEAR(xs[2] - xs[1], PerFrame, 0.01f * PerFrame) << "and smooth again at once";
            } else {
                for (float x : xs) EXPECT_NEAR(x, target.x, 1e-5f);
                EXPECT_NEAR(rb->position().x, target.x, 1e-5f);
            }
            scene().Destroy(rb->gameObject());
            engine.Frame(Frame60);
        }
    }
}

// MoveRotation and MovePosition wait for the next step, while the other half of the pose is set
// directly. Setting one half must not throw away the waiting half, whichever comes first and
// whether or not the body is kinematic.
TEST_F(PhysicsInterpolationTest, PendingMoveFollowedByATeleportKeepsBoth) {
    // The move is asked first, the teleport of the other half of the pose comes after it.
    const Quat turned = VecMath::Euler(0, 90, 0);
    const Vec3 place(4, 5, -2);
    for (bool kinematic : {false, true}) {
        for (bool rotateThenPlace : {true, false}) {
            SCOPED_TRACE(std::string(kinematic ? "kinematic" : "dynamic") +
                         (rotateThenPlace ? ": MoveRotation, SetPosition" : ": MovePosition, SetRotation"));
            GameObject* g = scene().CreateObject("Body");
            g->transform()->SetPosition(Vec3(0, 5, 0));
            g->AddComponent<BoxCollider>(Vec3(0.5f));
            auto* rb = g->AddComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetIsKinematic(kinematic);
            rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
            engine.Frame(Time::FixedDeltaTime);
            if (rotateThenPlace) {
                rb->MoveRotation(turned);
                rb->SetPosition(place);
            } else {
                rb->MovePosition(place);
                rb->SetRotation(turned);
            }
            // The first step carries out the waiting move. After the second, both poses being
            // blended are the same, so the transform can be compared without knowing the blend
            // factor.
            engine.Frame(Time::FixedDeltaTime);
            engine.Frame(Time::FixedDeltaTime);
            EXPECT_NEAR(glm::distance(rb->position(), place), 0.0f, 1e-4f);
            EXPECT_NEAR(VecMath::Angle(rb->rotation(), turned), 0.0f, 0.1f);
            EXPECT_NEAR(glm::distance(g->transform()->position(), place), 0.0f, 1e-4f);
            EXPECT_NEAR(VecMath::Angle(g->transform()->rotation(), turned), 0.0f, 0.1f);
            scene().Destroy(g);
            engine.Frame(Time::FixedDeltaTime);
        }
    }
}

TEST_F(PhysicsInterpolationTest, BodyThatStopsInterpolatingShowsItsPhysicsPose) {
    struct Case {
        const char* name;
        void (*stop)(Rigidbody*);
    };
    const Case cases[] = {
        {"interpolation off", [](Rigidbody* rb) { rb->SetInterpolation(RigidbodyInterpolation::None); }},
        {"made kinematic", [](Rigidbody* rb) { rb->SetIsKinematic(true); }},
        {"disabled", [](Rigidbody* rb) { rb->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = Slider(0.0f, RigidbodyInterpolation::Interpolate);
        Track(rb, 10);
        Vec3 physics = rb->position();
        // The lag is (1 - alpha) * 0.06, for example 0.04 at alpha 1/3. If no lag were showing
        // here, the checks below would pass without testing anything.
        ASSERT_GT(glm::distance(rb->transform()->position(), physics), 1e-3f) << "a blend is showing";
        c.stop(rb);
        engine.Frame(0.0f); // no step, so the physics pose stays where it was
        EXPECT_NEAR(glm::distance(rb->transform()->position(), physics), 0.0f, 1e-5f);
        Track(rb, 3);
        // Holds only for the case with interpolation switched off, where the body is still
        // simulated and slides on with its transform matching physics.
        if (rb->enabled() && !rb->isKinematic()) {
            EXPECT_NEAR(glm::distance(rb->transform()->position(), rb->position()), 0.0f, 1e-5f);
        }
        scene().Destroy(rb->gameObject());
        engine.Frame(Frame60);
    }
}

TEST_F(PhysicsInterpolationTest, EngineHandsTheBlendFactorToSystemsEveryFrameBeforeUpdate) {
    auto& recorder = scene().System<AlphaRecorder>();
    scene().CreateObject("Watcher")->AddComponent<UpdateRecorder>()->recorder = &recorder;
    engine.Frame(Frame60); // starts the watcher
    // Drops what the starting frame recorded, so the six frames below are counted alone.
    recorder.alphas.clear();
    recorder.log.clear();
    for (int i = 0; i < 6; ++i) engine.Frame(Frame60);
    ASSERT_EQ(recorder.alphas.size(), 6u) << "frames without a step get it too";
    for (float a : recorder.alphas) {
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 1.0f);
    }
    // The leftover grows by (1/60) / 0.02 - 1 = -1/6 a frame, wrapping into [0, 1).
    for (size_t i = 1; i < recorder.alphas.size(); ++i) {
        // Adding 5/6 and wrapping equals taking away 1/6: 0.5 becomes 1.333, then 0.333. The small
        // margin below 1 makes a sum that rounding left just short of 1 wrap to 0 as well.
        float expected = recorder.alphas[i - 1] + 5.0f / 6.0f;
        if (expected >= 1.0f - 1e-4f) expected -= 1.0f;
        EXPECT_NEAR(recorder.alphas[i], expected, 1e-4f);
    }
    // Each frame leaves a pair of entries, the blend first, so Update already sees the blended
    // transforms.
    for (size_t i = 0; i < recorder.log.size(); i += 2) {
        EXPECT_EQ(recorder.log[i], "blend");
        EXPECT_EQ(recorder.log[i + 1], "update");
    }

    // Paused, nothing steps and the factor holds; the interpolated body stays put.
    Rigidbody* rb = Slider(0.0f, RigidbodyInterpolation::Interpolate);
    Track(rb, 10);
    float last = recorder.alphas.back();
    Vec3 shown = rb->transform()->position();
    // Writing the same pose again would leave the position equal, so the version is compared too.
    uint32_t version = rb->transform()->Version();
    Time::SetTimeScale(0.0f);
    Track(rb, 10);
    EXPECT_FLOAT_EQ(recorder.alphas.back(), last);
    EXPECT_EQ(rb->transform()->position(), shown);
    EXPECT_EQ(rb->transform()->Version(), version) << "no rewrite while paused";
    Time::SetTimeScale(1.0f);
    std::vector<float> xs = Track(rb, 3);
    // One ordinary frame of travel from the paused pose: the pause neither lost the remainder nor
    // stored up time.
    EXPECT_NEAR(xs[0] - shown.x, PerFrame, 0.01f * PerFrame) << "picks up where it paused";
}
