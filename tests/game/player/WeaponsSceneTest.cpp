/*
 * Runs the door gun and the player's skills in a small live scene and checks shots, hits, the
 * gun's lamp and the cooldowns. SetUp builds the scene and starts a game and a flight; a test then
 * calls Mount to man the gun, SendHelicopter to bring in a target and Trigger to hold or release
 * fire. Time moves only when a frame is run, so each check reads the state after a known number of
 * 0.02 s steps. Time, input, preferences and random numbers are shared statics, which is why SetUp
 * resets them before it loads the scene.
 */
#include "content/PlayerTemplate.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Label.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/AIHelicopter.h"
#include "game/player/MachineGun.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerSkillRules.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace engine;
using game::AIHelicopter;
using game::MachineGun;
using game::Player;

namespace {

constexpr float Frame = 0.02f;
constexpr int EnemyLayer = 13;

// A flight in preparation with the player, a door gun facing +z with its muzzle fire, sound, hit
// sparks and lamp, and a helicopter (inactive until sent in) hovering 40 m ahead of the gun.
class WeaponsScene : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Prefs::DeleteAll();
        Random::InitState(3);
        engine.RegisterScene(0, "Weapons", [this](Scene& s) { Build(s); });
        engine.LoadSceneNow(0);
        engine.Frame(Frame);
        // The manager is read after the scene has loaded and run a frame, the player after the
        // game has started. A failed ASSERT here also keeps the test body from running on a null
        // pointer.
        gm = game::GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        game::FlightEconomy::Instance->Active = true;
        gm->RPC_Gamestart();
        player = gm->localPlayer.Get();
        ASSERT_NE(player, nullptr);
        game::ScenarioManager::Instance->StartFlight();
        Run(0.2f);
    }
    // A test may end with the trigger held, as the first one does; the reset keeps it from firing
    // on into the next.
    void TearDown() override { Input::Reset(); }

    void Build(Scene& s) {
        GameObject* floor = s.CreateObject("Floor");
        floor->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        // One metre thick and centred at -0.5, so the top face lies at y = 0.
        floor->AddComponent<BoxCollider>(Vec3(60.0f, 1.0f, 60.0f));
        GameObject* respawn = s.CreateObject("Respawn");
        s.CreateObject("Timeline")->AddComponent<game::ScenarioManager>();
        auto* controller = s.CreateObject("GameManager")->AddComponent<game::GameManager>();
        controller->playerTemplate = content::PlayerTemplate();
        controller->offlineBotCount = 0;
        controller->respawnPoint = respawn;
        controller->startingSpawn = respawn;
        // A mask, not an index: layer 13 becomes bit 13, or 8192, while SetLayer below takes the
        // plain 13.
        controller->enemylayer = 1u << EnemyLayer;
        controller->notifText = s.CreateObject("NotifText")->AddComponent<Label>();

        GameObject* mount = s.CreateObject("Gun");
        mount->transform()->SetPosition(Vec3(0.0f, 1.2f, 0.5f));
        gun = mount->AddComponent<MachineGun>();
        GameObject* yaw = s.CreateObject("Yaw", mount->transform());
        GameObject* pitch = s.CreateObject("Pitch", yaw->transform());
        gun->yawPivot = yaw->transform();
        gun->pitchPivot = pitch->transform();
        gun->gunParticle = s.CreateObject("Muzzle", pitch->transform())
                               ->AddComponent<ParticleSystem>(ParticleSystem::Preset::Muzzle);
        auto* sound = mount->AddComponent<AudioSource>();
        sound->clip = AudioClip::Noise("gunfire", 0.3f);
        // Looping keeps the 0.3 s clip going through a one second burst. With playOnAwake off, a
        // playing sound means that the gun started it.
        sound->loop = true;
        sound->playOnAwake = false;
        gun->sound = sound;
        auto* sparks = s.CreateObject("Sparks")->AddComponent<ParticleSystem>(ParticleSystem::Preset::Sparks);
        // Emptied while building, so sparks seen later come from a hit.
        sparks->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
        gun->hitparticle = sparks;
        auto* lamp = s.CreateObject("Lamp", mount->transform())->AddComponent<Animator>();
        lamp->AddParameter("On", Animator::ParamType::Bool);
        gun->anim = lamp;
        gun->rightGun = true;

        GameObject* hover = s.CreateObject("Hover");
        hover->transform()->SetPosition(Vec3(0.0f, 1.2f, 40.5f));
        GameObject* h = s.CreateObject("Helicopter");
        h->SetLayer(EnemyLayer);
        h->AddComponent<BoxCollider>(Vec3(12.0f, 14.0f, 12.0f));
        heli = h->AddComponent<AIHelicopter>();
        heli->target = hover->transform();
        // The spark test expects the helicopter's box at a fixed place, so drift and height offset
        // are zero. The 1000 s interval is far longer than a test runs.
        heli->randomness = 0.0f;
        heli->spawnYOffset = 0.0f;
        heli->fireInterval = 1000.0f;
        h->SetActive(false);
    }

    void Run(float seconds) {
        // Rounds to the nearest frame, because a float quotient can fall just under a whole number
        // and a bare cast would then drop a frame: 0.5 s gives 25 frames.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / Frame)); i < n; ++i) engine.Frame(Frame);
    }
    // Seats the player, then gives the look input, the body and the gun's yaw pivot the same
    // angle, so that they agree before the frame runs and the first shot does not depend on one
    // turning after another.
    void Mount(float yaw = 0.0f) {
        player->Sit(Vec3(0.0f, 0.0f, 0.0f), gun);
        player->PlayerInput->SetLookAt(Vec3(0.0f, yaw, 0.0f));
        player->transform()->SetRotation(VecMath::Euler(0.0f, yaw, 0.0f));
        gun->yawPivot->SetRotation(VecMath::Euler(0.0f, yaw, 0.0f));
        engine.Frame(Frame);
    }
    // Sets a level, not a pulse: the button stays down over later frames until a call with false.
    static void Trigger(bool down) { Input::SetButton(Input::Source::Script, Input::ButtonIndex("Fire1"), down); }
    void SendHelicopter() {
        heli->gameObject()->SetActive(true);
        Physics::SyncTransforms();
        engine.Frame(Frame);
    }

    Engine engine;
    game::GameManager* gm = nullptr;
    Player* player = nullptr;
    MachineGun* gun = nullptr;
    AIHelicopter* heli = nullptr;
};

TEST_F(WeaponsScene, HoldingTheTriggerForASecondFiresFourShots) {
    Mount();
    Trigger(true);
    Run(1.0f);
    // The next test sees a shot within the first 0.1 s, so four shots in a second leave room for
    // three reloads but not a fourth: a reload of roughly 0.23 to 0.33 s.
    EXPECT_EQ(gun->ShotsFired, 4);
    EXPECT_TRUE(gun->shootingLocal);
    EXPECT_TRUE(gun->gunParticle->IsEmitting());
    EXPECT_TRUE(gun->sound->isPlaying());
}

TEST_F(WeaponsScene, LettingGoStopsTheFireAndTheSoundButTheGunKeepsItsReloadTime) {
    Mount();
    Trigger(true);
    Run(0.1f);
    ASSERT_EQ(gun->ShotsFired, 1);
    Trigger(false);
    Run(0.06f);
    EXPECT_FALSE(gun->shootingLocal);
    EXPECT_FALSE(gun->gunParticle->IsEmitting());
    EXPECT_FALSE(gun->sound->isPlaying());
    const float left = gun->fireTimer;
    EXPECT_GT(left, 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(gun->fireTimer, left);
    EXPECT_FALSE(gun->shootingLocal);
    // Pressed again, the next shot waits for the rest of the reload time, not a whole one.
    Trigger(true);
    // Stops 0.05 s short of the remaining time, and the next run ends 0.05 s past it. That is more
    // than two frames on each side, which absorbs the rounding in Run.
    Run(left - 0.05f);
    EXPECT_EQ(gun->ShotsFired, 1);
    Run(0.1f);
    EXPECT_EQ(gun->ShotsFired, 2);
}

TEST_F(WeaponsScene, AShotAlongTheBarrelHitsTheHelicopterAndThrowsSparksThere) {
    SendHelicopter();
    Mount();
    Trigger(true);
    Run(0.1f);
    Trigger(false);
    EXPECT_EQ(heli->HP, 80);
    EXPECT_TRUE(gun->hitparticle->IsPlaying());
    // The box is 12 m deep and centred on the hover point at z = 40.5, so the face towards the gun
    // lies 6 m nearer, at 34.5.
    EXPECT_NEAR(gun->hitparticle->transform()->position().z, 40.5f - 6.0f, 0.05f);
    // Turned away, the gun misses.
    Run(0.5f);
    Mount(180.0f);
    Trigger(true);
    // The rest of the first reload is still owed, so the second shot needs this time, which is too
    // short for a third. The count of 2 proves that the gun did fire, and the unchanged HP that it
    // missed.
    Run(0.4f);
    Trigger(false);
    EXPECT_EQ(gun->ShotsFired, 2);
    EXPECT_EQ(heli->HP, 80);
}

TEST_F(WeaponsScene, TheGunIsOnWhileSomeoneIsOnItOrAHelicopterAttacksNotForAnInactiveOne) {
    Run(0.4f);
    EXPECT_FALSE(gun->anim->GetBool("On")) << "the inactive helicopter in the scene does not count";
    SendHelicopter();
    Run(0.4f);
    EXPECT_TRUE(gun->anim->GetBool("On"));
    heli->RPC_Die();
    Run(0.4f);
    EXPECT_FALSE(gun->anim->GetBool("On"));
    Mount();
    Run(0.4f);
    EXPECT_TRUE(gun->anim->GetBool("On"));
    player->StandUp();
    Run(0.4f);
    EXPECT_FALSE(gun->anim->GetBool("On"));
    EXPECT_FALSE(gun->currentPlayerAttached);
}

TEST_F(WeaponsScene, ARewardedRocketDestroysTheHelicopterAheadAndLeavesTheCooldownAsItWas) {
    SendHelicopter();
    player->PlayerInput->SetLookAt(Vec3(0.0f, 0.0f, 0.0f));
    Run(0.3f);
    // An arbitrary running cooldown: it makes SkillReady false, so the rocket can start only
    // because the reward path ignores it.
    player->skillCooldown = 12.0f;
    ASSERT_FALSE(player->SkillReady());
    EXPECT_TRUE(player->TryUseRewardSkill(game::PlayerSkillRules::Rocket));
    EXPECT_FLOAT_EQ(player->skillCooldown, 12.0f);
    EXPECT_FALSE(heli->IsDead()) << "the rocket flies after 0.6 s";
    Run(0.7f);
    EXPECT_TRUE(heli->IsDead());
    EXPECT_FALSE(heli->gameObject()->activeSelf());
}

TEST_F(WeaponsScene, AGrappleAtNothingShowsItsNoticeAndCanBeThrownAgainAtOnce) {
    player->PlayerInput->SetLookAt(Vec3(-80.0f, 0.0f, 0.0f));
    Run(0.1f);
    EXPECT_FALSE(player->UseSkill(game::PlayerSkillRules::Grapple));
    EXPECT_EQ(gm->notifText->text, game::PlayerSkillRules::GrappleMissText);
    // A miss costs nothing: the call returns false and no cooldown starts, which is what allows
    // the second throw below.
    EXPECT_FLOAT_EQ(player->skillCooldown, 0.0f);
    EXPECT_TRUE(player->SkillReady());
    // Down at the floor it hooks.
    player->PlayerInput->SetLookAt(Vec3(60.0f, 0.0f, 0.0f));
    Run(0.1f);
    EXPECT_TRUE(player->UseSkill(game::PlayerSkillRules::Grapple));
    // Read before another frame runs, so the full 20 s is still there.
    EXPECT_FLOAT_EQ(player->skillCooldown, 20.0f);
    Run(0.5f);
    EXPECT_TRUE(player->isGrappling);
    Run(0.4f);
    EXPECT_FALSE(player->isGrappling);
}

TEST_F(WeaponsScene, OnlyTheFiveSkillsStart) {
    for (int index : {-1, 5}) {
        EXPECT_FALSE(player->UseSkill(index));
        EXPECT_FLOAT_EQ(player->skillCooldown, 0.0f);
    }
}

} // namespace
