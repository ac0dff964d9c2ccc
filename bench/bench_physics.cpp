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

// One physics step of the full cabin with 4 walking characters, 30 seated passengers and 30 bags
// tumbling off the racks (goal: well under 1 ms).
void BM_CabinPhysicsStep(benchmark::State& state) {
    Log::SetQuiet(true);
    Time::Reset();
    Engine engine;
    std::vector<Rigidbody*> characters, bags;
    engine.RegisterScene(0, "Cabin", [&](Scene& s) {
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
    });
    engine.LoadSceneNow(0);
    PhysicsWorld& world = engine.scene()->System<PhysicsWorld>();
    world.FixedStep(Time::FixedDeltaTime);
    Random::InitState(7);
    auto dislodge = [&] {
        for (Rigidbody* b : bags) {
            b->AddForce(Vec3(Random::Range(-1.0f, 1.0f), Random::Range(0.2f, 0.6f), Random::Range(-1.0f, 1.0f)) * 12.0f,
                        ForceMode::Impulse);
            b->AddTorque(Vec3(Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f)),
                         ForceMode::Impulse);
        }
    };
    dislodge();
    int step = 0;
    for (auto _ : state) {
        if (++step % 250 == 0) dislodge();
        for (size_t i = 0; i < characters.size(); ++i) {
            float dir = ((step / 150 + static_cast<int>(i)) % 2 == 0) ? 1.0f : -1.0f;
            Vec3 v = characters[i]->velocity();
            characters[i]->SetVelocity(Vec3(0.0f, v.y, 4.0f * dir));
        }
        world.FixedStep(Time::FixedDeltaTime);
    }
    state.counters["colliders"] = world.ColliderCount();
}
BENCHMARK(BM_CabinPhysicsStep)->Unit(benchmark::kMicrosecond);

} // namespace
