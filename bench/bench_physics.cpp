#include "FlyingGame.h"
#include "content/CabinBuilder.h"
#include "content/CabinLayout.h"
#include "content/Layers.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace engine;
namespace L = content::CabinLayout;
using content::Layers;

namespace {

// Bakes the cabin's navigation mesh (goal: under 50 ms).
void BM_CabinNavMeshBake(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    engine.RegisterScene(0, "Cabin", [](Scene& s) { content::BuildCabin(s); });
    engine.LoadSceneNow(0);
    NavMeshWorld& nav = engine.scene()->System<NavMeshWorld>();
    for (auto _ : state) {
        bool ok = nav.Bake();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["polygons"] = nav.PolygonCount();
}
BENCHMARK(BM_CabinNavMeshBake)->Unit(benchmark::kMillisecond);

// The full cabin with 4 walking characters, 30 seated passengers and 30 bags tumbling off the
// racks, stepped as the game would be at its busiest.
struct FullCabin {
    Engine engine;
    std::vector<Rigidbody*> characters, bags;
    PhysicsWorld* world = nullptr;
    int step = 0;

    FullCabin() {
        Log::SetQuiet(true);
        Time::Reset();
        engine.RegisterScene(0, "Cabin", [this](Scene& s) { Build(s); });
        engine.LoadSceneNow(0);
        world = &engine.scene()->System<PhysicsWorld>();
        world->FixedStep(Time::FixedDeltaTime);
        Random::InitState(7);
        Dislodge();
    }
    void Build(Scene& s) {
        content::BuildCabin(s);
        for (int i = 0; i < 4; ++i) {
            GameObject* g = s.CreateObject("Character");
            g->SetLayer(i == 0 ? Layers::Player : Layers::Crew);
            g->transform()->SetPosition(Vec3(L::AisleCenterX, 0.05f, 3.0f + 7.0f * static_cast<float>(i)));
            g->AddComponent<CapsuleCollider>(0.35f, 1.8f, 1, Vec3(0, 0.9f, 0));
            auto* rb = g->AddComponent<Rigidbody>();
            rb->SetMass(70.0f);
            rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
            characters.push_back(rb);
        }
        for (int i = 0; i < 30; ++i) {
            GameObject* g = s.CreateObject("Passenger");
            g->SetLayer(Layers::Passengers);
            g->transform()->SetPosition(L::SitPosition(i / 4 % L::SeatRows, i % 4));
            g->AddComponent<CapsuleCollider>(0.3f, 1.3f, 1, Vec3(0, 0.65f, 0));
            g->AddComponent<Rigidbody>()->SetIsKinematic(true);
        }
        for (int i = 0; i < 30; ++i) {
            GameObject* g = s.CreateObject("Bag");
            g->SetLayer(Layers::Items);
            g->transform()->SetPosition(L::BagSlot(i) + Vec3(0, 0.2f, 0));
            g->AddComponent<BoxCollider>(Vec3(0.5f, 0.35f, 0.4f));
            auto* rb = g->AddComponent<Rigidbody>();
            rb->SetMass(2.0f);
            bags.push_back(rb);
        }
    }
    void Dislodge() {
        for (Rigidbody* b : bags) {
            b->AddForce(Vec3(Random::Range(-1.0f, 1.0f), Random::Range(0.2f, 0.6f), Random::Range(-1.0f, 1.0f)) * 12.0f,
                        ForceMode::Impulse);
            b->AddTorque(Vec3(Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f)),
                         ForceMode::Impulse);
        }
    }
    void Step() {
        if (++step % 250 == 0) Dislodge();
        for (size_t i = 0; i < characters.size(); ++i) {
            float dir = ((step / 150 + static_cast<int>(i)) % 2 == 0) ? 1.0f : -1.0f;
            Vec3 v = characters[i]->velocity();
            characters[i]->SetVelocity(Vec3(0.0f, v.y, 4.0f * dir));
        }
        world->FixedStep(Time::FixedDeltaTime);
    }
};

// One physics step of the full cabin (goal: well under 1 ms).
void BM_CabinPhysicsStep(benchmark::State& state) {
    FullCabin cabin;
    for (auto _ : state) cabin.Step();
    state.counters["colliders"] = cabin.world->ColliderCount();
}
BENCHMARK(BM_CabinPhysicsStep)->Unit(benchmark::kMicrosecond);

// The game's own logic in a frame of a flight in progress (the frame less its physics steps)
// against one full-cabin physics step, taken in turn (goal: logic/cabin_step at most 0.10).
void BM_GameLogicAgainstCabinStep(benchmark::State& state) {
    FullCabin cabin;
    auto game = bench::FlyingGame();
    PhysicsWorld& gameWorld = game->scene()->System<PhysicsWorld>();
    using clock = std::chrono::steady_clock;
    double logic = 0.0, stepTime = 0.0;
    for (auto _ : state) {
        double physicsBefore = gameWorld.StepSeconds();
        auto start = clock::now();
        game->Frame(app::GameSession::ScriptedFrameTime);
        auto mid = clock::now();
        cabin.Step();
        auto end = clock::now();
        logic += std::chrono::duration<double>(mid - start).count() - (gameWorld.StepSeconds() - physicsBefore);
        stepTime += std::chrono::duration<double>(end - mid).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["logic_us"] = logic / n * 1e6;
    state.counters["cabin_step_us"] = stepTime / n * 1e6;
    state.counters["logic/cabin_step"] = stepTime > 0.0 ? logic / stepTime : 0.0;
}
BENCHMARK(BM_GameLogicAgainstCabinStep)->Unit(benchmark::kMicrosecond);

} // namespace
