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
#include "game/bots/Bot.h"
#include "game/passengers/Passenger.h"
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

// The game's own logic in a frame of a flight in progress against the physics step of the same
// cabin: the game in flight with its forty passengers seated, the player and three crew mates
// aboard. Logic is the frame less its physics steps, with the components' contact and trigger
// callbacks (game code run from inside a step) counted as logic; the cabin step is one physics
// step of that game, less those callbacks (goal: logic/cabin_step at most 0.10).
void BM_GameLogicAgainstCabinStep(benchmark::State& state) {
    auto game = bench::FlyingGame();
    PhysicsWorld& world = game->scene()->System<PhysicsWorld>();
    using clock = std::chrono::steady_clock;
    double frames = 0.0, physics = 0.0, callbacks = 0.0;
    const int stepsBefore = world.StepCount();
    for (auto _ : state) {
        // Long runs would fly into a crash: the plane is kept whole, so every frame is one of a flight.
        if (auto* timeline = game::ScenarioManager::Instance) timeline->Stability = 1.0f;
        const double physicsBefore = world.StepSeconds(), callbacksBefore = world.CallbackSeconds();
        const auto start = clock::now();
        game->Frame(app::GameSession::ScriptedFrameTime);
        frames += std::chrono::duration<double>(clock::now() - start).count();
        physics += world.StepSeconds() - physicsBefore;
        callbacks += world.CallbackSeconds() - callbacksBefore;
    }
    const double n = static_cast<double>(state.iterations());
    const int steps = world.StepCount() - stepsBefore;
    const double logic = frames - physics + callbacks;
    const double step = steps > 0 ? (physics - callbacks) / steps : 0.0;
    state.counters["logic_us"] = logic / n * 1e6;
    state.counters["cabin_step_us"] = step * 1e6;
    state.counters["logic/cabin_step"] = step > 0.0 ? logic / n / step : 0.0;
    state.counters["passengers"] = static_cast<double>(game->scene()->FindObjectsOfType<game::Passenger>().size());
    int crew = 0;
    if (auto* gm = game::GameManager::Instance)
        for (const auto& bot : gm->offlineBots) crew += bot.Get() ? 1 : 0;
    state.counters["crew"] = crew;
    state.counters["colliders"] = world.ColliderCount();
}
BENCHMARK(BM_GameLogicAgainstCabinStep)->Unit(benchmark::kMicrosecond);

} // namespace
