// The cabin in flight with its items: bags on the racks, the player holding an item and looking
// at a bag (so the held-item label, the pose binding and the bag's search label all run). A steady
// frame should allocate nothing, and the game's own logic is measured beside the physics step of
// the same frame.
#include "FlyingGame.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/cabin/FlightBaggage.h"
#include "game/cabin/FlightLoot.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "FrameAllocations.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

// The flying game with an item in hand, the player in the aisle looking at the first bag row.
std::unique_ptr<engine::Engine> CabinWithItemInHand() {
    auto e = bench::FlyingGame();
    auto* ledger = game::FlightEconomy::Instance;
    auto* gm = game::GameManager::Instance;
    game::Player* player = gm ? gm->localPlayer.Get() : nullptr;
    if (ledger && player) {
        ledger->Hold(game::FlightLoot::Find("茶"));
        std::vector<game::FlightBaggage*> bags = e->scene()->FindObjectsOfType<game::FlightBaggage>(true);
        if (bags.size() > 1) {
            engine::Vec3 centre = bags[1]->transform()->position();
            engine::Vec3 stand(5.7f, 0.0f, centre.z);
            player->transform()->SetPosition(stand);
            if (player->RB) player->RB->SetPosition(stand);
            engine::Vec3 d = centre + engine::Vec3(0.43f, 0.18f, 0.0f) - (stand + engine::Vec3(0.0f, 1.62f, 0.0f));
            float yaw = std::atan2(d.x, d.z) * 57.29578f;
            float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
            if (player->PlayerInput) player->PlayerInput->SetLookAt({pitch, yaw, 0.0f});
        }
    }
    for (int i = 0; i < 120; ++i) e->Frame(app::GameSession::ScriptedFrameTime);
    return e;
}

// Long runs would fly into a crash, which settles the flight and empties the hand: the plane is
// kept whole so every measured frame is one of a flight in progress.
void KeepFlying() {
    if (auto* timeline = game::ScenarioManager::Instance) timeline->Stability = 1.0f;
}

// Heap allocations per steady frame of the cabin with an item in hand (goal: 0).
void BM_CabinItemInHandAllocationsPerFrame(benchmark::State& state) {
    auto e = CabinWithItemInHand();
    bench::FrameAllocations counted;
    for (auto _ : state) {
        KeepFlying();
        counted.Frame(*e);
    }
    counted.Report(state);
    auto* ledger = game::FlightEconomy::Instance;
    state.counters["holding"] = ledger && ledger->HeldItem ? 1.0 : 0.0;
}
BENCHMARK(BM_CabinItemInHandAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

// The frame's game logic (the frame less its physics steps) beside those physics steps.
void BM_CabinItemInHandLogicAgainstPhysics(benchmark::State& state) {
    auto e = CabinWithItemInHand();
    engine::PhysicsWorld& world = e->scene()->System<engine::PhysicsWorld>();
    using clock = std::chrono::steady_clock;
    double logic = 0.0, physics = 0.0;
    for (auto _ : state) {
        KeepFlying();
        double physicsBefore = world.StepSeconds();
        auto start = clock::now();
        e->Frame(app::GameSession::ScriptedFrameTime);
        double frame = std::chrono::duration<double>(clock::now() - start).count();
        double step = world.StepSeconds() - physicsBefore;
        physics += step;
        logic += frame - step;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["logic_us"] = logic / n * 1e6;
    state.counters["physics_us"] = physics / n * 1e6;
    state.counters["logic/physics"] = physics > 0.0 ? logic / physics : 0.0;
    auto* ledger = game::FlightEconomy::Instance;
    state.counters["holding"] = ledger && ledger->HeldItem ? 1.0 : 0.0;
}
BENCHMARK(BM_CabinItemInHandLogicAgainstPhysics)->Unit(benchmark::kMicrosecond);

} // namespace
