// A frame in flight with the attack helicopter on the attack: it hops beside the plane and turns
// its gun on it while the player, mounted on the right door gun, holds the trigger and hits it
// (the muzzle fire, the sound and the sparks all run). A steady frame should allocate nothing.
#include "FlyingGame.h"
#include "engine/Input.h"
#include "game/flight/EventManager.h"
#include "game/flight/ScenarioManager.h"
#include "game/plane/AIHelicopter.h"
#include "game/player/InteractionPoint.h"
#include "game/player/MachineGun.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "FrameAllocations.h"
#include <benchmark/benchmark.h>
#include <climits>
#include <cmath>

namespace {

game::AIHelicopter* Attacking(engine::Scene& scene) {
    for (game::AIHelicopter* h : scene.FindObjectsOfType<game::AIHelicopter>(false))
        if (!h->dead) return h;
    return nullptr;
}

// Turns the view (and so the gun) onto the helicopter.
void Aim(game::Player* player, game::AIHelicopter* heli) {
    if (!player || !heli || !player->PlayerInput || !player->attachedGun || !player->attachedGun->AimPivot()) return;
    const engine::Vec3 d = game::MachineGun::TargetPoint(heli) - player->attachedGun->AimPivot()->position();
    player->PlayerInput->SetLookAt(
        {-std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f, std::atan2(d.x, d.z) * 57.29578f, 0.0f});
}

// Keeps the fight going: the plane does not fall and the helicopter neither falls nor fires.
void KeepFighting(game::AIHelicopter* heli) {
    if (auto* timeline = game::ScenarioManager::Instance) timeline->Stability = 1.0f;
    if (heli) {
        heli->HP = INT_MAX / 2;
        heli->fireTimer = 1e9f;
    }
}

game::Player* LocalPlayer() {
    auto* gm = game::GameManager::Instance;
    return gm ? gm->localPlayer.Get() : nullptr;
}

// The flying game with a helicopter sent in and the player on the gun of its side, firing at it.
// The helicopter is made too tough to fall and holds its own fire, so every measured frame is one
// of the same fight (its shots are strikes, measured with the announcer).
std::unique_ptr<engine::Engine> FightWithTheHelicopter() {
    auto e = bench::FlyingGame();
    if (auto* events = game::EventManager::Instance) events->TriggerHelicopter(true);
    for (int i = 0; i < 5; ++i) e->Frame(app::GameSession::ScriptedFrameTime);
    game::AIHelicopter* heli = Attacking(*e->scene());
    game::Player* player = LocalPlayer();
    if (!heli || !player) return e;
    const bool right = heli->transform()->position().x > 5.0f;
    for (game::InteractionPoint* point : e->scene()->FindObjectsOfType<game::InteractionPoint>(true))
        if (point->Type == (right ? game::InteractableType::MGRight : game::InteractableType::MGLeft))
            point->Interact();
    engine::Input::SetButton(engine::Input::Source::Script, engine::Input::ButtonIndex("Fire1"), true);
    // Past the take-off (the parachute zone opens during the climb), well before the first event.
    for (int i = 0; i < 900; ++i) {
        KeepFighting(heli);
        Aim(player, heli);
        e->Frame(app::GameSession::ScriptedFrameTime);
    }
    return e;
}

// Heap allocations per steady frame of the fight (goal: 0). Ten seconds of it are measured, before
// the flight's first scheduled event or change of day time, which are frames of their own.
void BM_HelicopterFightAllocationsPerFrame(benchmark::State& state) {
    auto e = FightWithTheHelicopter();
    game::AIHelicopter* fighting = Attacking(*e->scene());
    game::Player* player = LocalPlayer();
    bench::FrameAllocations counted;
    for (auto _ : state) {
        KeepFighting(fighting);
        Aim(player, fighting);
        counted.Frame(*e);
    }
    counted.Report(state);
    // How many of the measured frames allocated at all (a periodic save shows as a few).
    state.counters["framesAllocating"] = static_cast<double>(counted.FramesAllocating());
    game::AIHelicopter* heli = Attacking(*e->scene());
    state.counters["helicopter"] = heli ? 1.0 : 0.0;
    int shots = 0;
    for (game::MachineGun* gun : e->scene()->FindObjectsOfType<game::MachineGun>(true)) shots += gun->ShotsFired;
    state.counters["gunShots"] = shots;
    state.counters["gunFiring"] = player && player->attachedGun && player->attachedGun->shootingLocal ? 1.0 : 0.0;
    engine::Input::Reset();
}
BENCHMARK(BM_HelicopterFightAllocationsPerFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
// The same flight without the helicopter, for the frame time beside the fight's.
void BM_CalmFlightFrame(benchmark::State& state) {
    auto e = bench::FlyingGame();
    for (int i = 0; i < 905; ++i) {
        KeepFighting(nullptr);
        e->Frame(app::GameSession::ScriptedFrameTime);
    }
    for (auto _ : state) {
        KeepFighting(nullptr);
        e->Frame(app::GameSession::ScriptedFrameTime);
    }
}
BENCHMARK(BM_CalmFlightFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace
