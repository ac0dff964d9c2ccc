/*
 * Steps particle systems by hand through Simulate, without an engine loop, and checks emission,
 * bursts, limits, child systems, motion and fading against counts worked out from the times used.
 * Make supplies a system that does not start by itself, emits 10 particles a second and gives each
 * a life of exactly 1 s. Tests change its settings, start it with Play or add particles with Emit,
 * and then step it.
 */
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/ParticleSystem.h"
#include <gtest/gtest.h>
#include <limits>

using namespace engine;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    ParticleSystem* Make(const char* name = "Effect", Transform* parent = nullptr) {
        // The settings are filled in before the batch closes, so the component never takes effect
        // with playOnAwake still on.
        scene.BeginBatch();
        GameObject* g = scene.CreateObject(name, parent);
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        // Equal ends of the range leave no chance in the lifetime, which makes the counts
        // predictable.
        ps->main.startLifetime = {1.0f, 1.0f};
        ps->emission.rateOverTime = 10.0f;
        scene.EndBatch();
        return ps;
    }
    Scene scene{"Test", 0};
};

TEST_F(ParticleTest, RateEmitsOverTimeAndParticlesDieAtTheirLifetime) {
    ParticleSystem* ps = Make();
    EXPECT_FALSE(ps->IsPlaying());
    ps->Play();
    for (int i = 0; i < 50; ++i) ps->Simulate(0.01f); // 0.5 s at 10 a second
    EXPECT_EQ(ps->particleCount(), 5);
    // Stops emission only: the five particles live on, so the system is no longer playing but
    // still alive.
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    ps->Simulate(0.75f); // the oldest (born at 0.1 s) are now 1.15 s old, the youngest 0.75 s
    EXPECT_LT(ps->particleCount(), 5);
    // Now 1.25 s have passed since Stop, more than the 1 s lifetime of even the youngest.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, BurstsFireOnceAndAgainEachLoop) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 0;
    // Listed latest first on purpose, as the order of the list must not matter.
    ps->emission.bursts = {{0.5f, 7}, {0.0f, 3}};
    ps->main.duration = 1.0f;
    // Long enough that nothing dies during the test, so the counts only add up.
    ps->main.startLifetime = {5, 5};
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 3);
    // At 0.6 s the burst of 7 joins the first 3.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 10);
    // At 1.1 s the second loop is 0.1 s old: its burst at 0 has fired again, the one at 0.5 has
    // not.
    ps->Simulate(0.5f); // wraps into the second loop
    EXPECT_EQ(ps->particleCount(), 13);
}

TEST_F(ParticleTest, OneShotStopsItselfOnceItsParticlesAreGone) {
    ParticleSystem* ps = Make();
    ps->UsePreset(ParticleSystem::Preset::Explosion);
    // Set after the preset so that this value is the one in force.
    ps->main.startLifetime = {0.5f, 0.5f};
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 60);
    // Still playing with nothing left to emit, because its particles are alive.
    EXPECT_TRUE(ps->IsPlaying());
    ps->Simulate(0.5f);
    // By 1.1 s the 0.5 s lives are over, and the system ends without a call to Stop.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, PlayStopAndClearReachTheChildren) {
    ParticleSystem* parent = Make("Parent");
    ParticleSystem* child = Make("Child", parent->transform());
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    parent->Simulate(0.5f);
    child->Simulate(0.5f);
    EXPECT_GT(child->particleCount(), 0);
    // By default Play reaches the children; here the first argument asks for the same, and the
    // behaviour also removes live particles.
    parent->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_EQ(child->particleCount(), 0);
    // With false the call stays with the parent.
    parent->Play(false);
    EXPECT_FALSE(child->IsPlaying());
    // A child still holding particles keeps the whole effect alive.
    child->Emit(2);
    // Clears the parent alone, which leaves the child's two particles as the only sign of life.
    parent->Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(parent->IsAlive(true));
    EXPECT_FALSE(parent->IsAlive(false));
}

TEST_F(ParticleTest, MaxParticlesCapsEmissionAndStartDelayHoldsItBack) {
    ParticleSystem* ps = Make();
    ps->main.maxParticles = 4;
    ps->main.startDelay = 0.5f;
    ps->emission.rateOverTime = 100;
    ps->Play();
    ps->Simulate(0.4f);
    EXPECT_EQ(ps->particleCount(), 0);
    // Waiting out the start delay counts as alive even with no particles yet.
    EXPECT_TRUE(ps->IsAlive());
    ps->Simulate(0.5f);
    // At 0.9 s emission has run for 0.4 s, which would be 40 particles at 100 a second; the cap
    // holds it at 4.
    EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(ParticleTest, HugeOrNonFiniteRatesFillToTheCapAndRecover) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float rate;
        // Even the smallest of the huge rates, 1e9, owes over 16 million particles in a sixtieth
        // of a second, so the cap decides. NaN and −inf emit nothing.
        int expected; // particles after one frame
    } cases[] = {{1e9f, 50}, {1e30f, 50}, {inf, 50}, {nan, 0}, {-inf, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ParticleSystem* ps = Make();
        ps->main.maxParticles = 50;
        ps->emission.rateOverTime = c.rate;
        ps->Play();
        ps->Simulate(1.0f / 60.0f);
        EXPECT_EQ(ps->particleCount(), c.expected);
        // Back to an ordinary rate, nothing owed from before floods out.
        ps->Clear();
        ps->emission.rateOverTime = 10.0f;
        // 10 a second for 0.25 s is 2.5 particles, so 2 or 3 are right depending on the fraction
        // carried over.
        ps->Simulate(0.25f);
        EXPECT_LE(ps->particleCount(), 3);
        EXPECT_GE(ps->particleCount(), 2);
    }
}

TEST_F(ParticleTest, BurstsAddedOutOfOrderFireInTimeOrder) {
    ParticleSystem* ps = Make();
    ps->main.looping = false;
    ps->main.duration = 1.0f;
    ps->emission.rateOverTime = 0.0f;
    // Two bursts share the time 0.5, and both must fire: 2 particles by 0.2 s, then 3 + 1 more by
    // 0.6 s.
    ps->emission.bursts = {{0.5f, 3}, {0.1f, 2}, {0.5f, 1}};
    ps->Play();
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->particleCount(), 2);
    ps->Simulate(0.4f);
    EXPECT_EQ(ps->particleCount(), 6);
    // The list itself is put in time order, so the caller sees its bursts rearranged.
    EXPECT_EQ(ps->emission.bursts.front().time, 0.1f);
}

TEST_F(ParticleTest, GravityPullsAndWorldSpaceParticlesStayBehindTheEmitter) {
    ParticleSystem* ps = Make();
    ps->main.simulationSpace = ParticleSystem::Space::World;
    ps->main.gravityModifier = 1.0f;
    // With no starting speed and a point as the source, gravity is the only thing that moves the
    // particle.
    ps->main.startSpeed = {0, 0};
    ps->shape.shape = ParticleSystem::Shape::Point;
    ps->Emit(1);
    ps->Simulate(0.5f);
    // The emitter moves after the particle is born; in world space the particle's x must stay at 0
    // instead of following to 10.
    ps->transform()->SetPosition({10, 0, 0});
    const auto& p = ps->Particles().at(0);
    EXPECT_LT(p.velocity.y, -4.0f);
    EXPECT_NEAR(ps->WorldPosition(p).x, 0.0f, 1e-4f);
}

TEST_F(ParticleTest, ConeEmitsWithinItsAngleAlongItsAxis) {
    ParticleSystem* ps = Make();
    ps->shape = {ParticleSystem::Shape::Cone, 20.0f, 0.0f, Vec3(1), Vec3(0, 1, 0)};
    ps->Emit(200);
    for (const auto& p : ps->Particles()) {
        float angle = VecMath::Angle(p.velocity, Vec3(0, 1, 0));
        // The hundredth of a degree allows for rounding at the rim of the cone.
        ASSERT_LE(angle, 20.01f);
    }
}

TEST_F(ParticleTest, LifetimeFadesColourAndGrowsSize) {
    ParticleSystem* ps = Make();
    ps->lifetime.endColor = {1, 1, 1, 0};
    ps->lifetime.endSize = 3.0f;
    ps->main.startSize = {1, 1};
    ps->Emit(1);
    // Half of the 1 s lifetime: alpha is midway from 1 to 0, and size midway from 1 to 3.
    ps->Simulate(0.5f);
    const auto& p = ps->Particles().at(0);
    EXPECT_NEAR(ps->CurrentColor(p).a, 0.5f, 1e-4f);
    EXPECT_NEAR(ps->CurrentSize(p), 2.0f, 1e-4f);
}

TEST_F(ParticleTest, PausedSystemHoldsStill) {
    ParticleSystem* ps = Make();
    ps->Play();
    ps->Simulate(0.3f);
    int before = ps->particleCount();
    ps->Pause();
    // Long enough to emit ten more and outlive all the earlier ones, so an unchanged count shows
    // that neither happened.
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), before);
    EXPECT_FALSE(ps->IsPlaying());
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
}

} // namespace
