/*
 * Runs a mounted gun for either an attached player or an assigned crew mate, with the player
 * taking precedence. Each frame Update first offers the gun to UpdateBotGun and handles player
 * aiming only when that returns false. Both paths fire through BeginFiring, RunFireTimer and
 * Shoot, and StopFiring ends the effects. A bot must be assigned with TryAssignBot before
 * SetBotTarget has an effect.
 */
#include "game/player/MachineGun.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/bots/Bot.h"
#include "game/flow/GameManager.h"
#include "game/plane/AIHelicopter.h"
#include "game/plane/PlaneView.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec3;
using engine::VecMath;

namespace {

constexpr const char* CheckCall = "CheckPlaeyr";

bool BotUsable(const Bot* bot) { return bot && bot->IsActiveAndEnabled(); }

} // namespace

void MachineGun::Start() {
    // The check repeats every CheckSeconds instead of each frame, so the animator's "On" state can
    // lag a little behind.
    InvokeRepeating(CheckCall, 0.0f, CheckSeconds, [this] { CheckPlaeyr(); });
}

void MachineGun::OnDisable() {
    CurrentBot = nullptr;
    botTarget = nullptr;
    ResetBotFiring();
}

// ---- targets ----

Vec3 MachineGun::TargetPoint(const AIHelicopter* target) {
    // Null gives the world origin, so callers test the target first. The collider's centre is
    // preferred because the object's origin may lie away from the body.
    if (!target) return Vec3(0.0f);
    if (auto* collider = target->GetComponentInChildren<engine::Collider>()) return collider->bounds().center;
    return target->transform()->position();
}

// The outward side of this gun: the plane's right, or world +x when no plane is found, negated for
// a left gun.
Vec3 MachineGun::SideDirection() const {
    Vec3 right(1.0f, 0.0f, 0.0f);
    if (PlaneView* view = PlaneView::Instance)
        if (engine::Animator* plane = view->PlaneAnim.Get()) right = plane->transform()->right();
    return rightGun ? right : -right;
}

bool MachineGun::CanTarget(const AIHelicopter* target) const {
    if (!target || !target->IsActiveAndEnabled() || target->dead || !pitchPivot) return false;
    const Vec3 d = TargetPoint(target) - pitchPivot->position();
    // Squared lengths avoid a root, and the negated comparison also refuses a NaN distance.
    if (!(VecMath::SqrMagnitude(d) < Range * Range)) return false;
    // Targets may lie up to 2 units behind the gun's side plane. For a right gun facing +x, an
    // offset of x = -1.5 passes and x = -3 fails.
    return glm::dot(d, SideDirection()) >= -2.0f;
}

bool MachineGun::AnyHelicopterAttacking(const engine::Scene& scene) {
    // What a search of the scene's active objects would find, without the search.
    for (const AIHelicopter* h : AIHelicopter::Existing())
        if (h->scene() == &scene && h->IsActiveAndEnabled() && !h->dead) return true;
    return false;
}

float MachineGun::BotDuration(engine::Vec2 range) {
    // Keeps the draw positive and the range ordered: (0.5, 0.2) becomes 0.5 to 0.5, and (0, 0)
    // gives 0.05.
    const float lo = std::max(range.x, 0.05f);
    const float hi = std::max(range.y, lo);
    return engine::Random::Range(lo, hi);
}

// ---- crew mates ----

bool MachineGun::TryAssignBot(Bot* bot) {
    if (!BotUsable(bot) || !IsActiveAndEnabled() || currentPlayerAttached) return false;
    // A usable bot keeps its place against another, but one that has been disabled can be
    // replaced.
    if (Bot* other = CurrentBot.Get(); other && other != bot && BotUsable(other)) return false;
    CurrentBot = bot;
    botTarget = nullptr;
    ResetBotFiring();
    return true;
}

void MachineGun::SetBotTarget(Bot* bot, AIHelicopter* target) {
    // Only the assigned bot may choose the target. Repeating the same target is ignored, so
    // calling this each frame does not restart the reaction delay.
    if (!bot || bot != CurrentBot.Get() || target == botTarget.Get()) return;
    botTarget = target;
    ResetBotFiring();
}

void MachineGun::ReleaseBot(Bot* bot) {
    if (!bot || bot != CurrentBot.Get()) return;
    CurrentBot = nullptr;
    botTarget = nullptr;
    ResetBotFiring();
}

void MachineGun::ReleaseBot() { ReleaseBot(CurrentBot.Get()); }

// Makes the next firing solution begin with a fresh reaction delay and burst. The fire timer is
// left alone, so a reset does not shorten the wait before the next shot.
void MachineGun::ResetBotFiring() {
    botHadFiringSolution = false;
    botReactionRemaining = botBurstRemaining = botPauseRemaining = 0.0f;
    StopFiring();
}

// ---- firing ----

void MachineGun::BeginFiring() {
    // Called on each firing frame; without this check the muzzle effect and sound would restart
    // every time.
    if (shootingLocal) return;
    shootingLocal = true;
    if (engine::ParticleSystem* muzzle = gunParticle.Get()) muzzle->Play(true);
    if (engine::AudioSource* s = sound.Get()) s->Play();
}

void MachineGun::StopFiring() {
    shootingLocal = false;
    if (engine::ParticleSystem* muzzle = gunParticle.Get(); muzzle && muzzle->IsEmitting()) muzzle->Stop(true);
    if (engine::AudioSource* s = sound.Get(); s && s->isPlaying()) s->Stop();
}

void MachineGun::RunFireTimer(float dt) {
    // The timer runs only on firing frames and allows one shot per call. With fireRate 0.1 (above
    // MinFireRate) and frames of 0.016, the next shot comes on the seventh frame; the overshoot is
    // not carried over.
    fireTimer -= dt;
    if (fireTimer > 0.0f) return;
    Shoot();
    fireTimer = std::max(fireRate, MinFireRate);
}

void MachineGun::Shoot() {
    engine::Transform* pivot = pitchPivot.Get();
    if (!pivot) return;
    GameManager* gm = GameManager::Instance;
    Player* player = currentPlayerAttached.Get();
    // Only the local player's gun fires here, and a bot fires only with no player attached and a
    // target still valid.
    const bool byPlayer = player && gm && gm->localPlayer.Get() == player;
    const bool byBot = !player && CurrentBot && CanTarget(botTarget.Get());
    if (!byPlayer && !byBot) return;

    Vec3 direction = pivot->forward();
    if (byBot) {
        const engine::Vec2 uv = engine::Random::InsideUnitCircle();
        const float s = std::tan(glm::radians(botSpreadAngle));
        // The offset is at most tan(botSpreadAngle) from a unit forward vector, so a shot strays
        // by no more than that angle. At 2 degrees that is about 3.5 units at a distance of 100.
        direction = VecMath::Normalized(direction + pivot->right() * (uv.x * s) + pivot->up() * (uv.y * s));
    }
    // Counted before the ray is cast, so misses are included.
    ++ShotsFired;
    engine::RaycastHit hit;
    const uint32_t mask = gm ? gm->enemylayer : 0u;
    if (!engine::Physics::Raycast(pivot->position(), direction, hit, Range, mask,
                                  engine::QueryTriggerInteraction::Ignore))
        return;
    if (hit.collider)
        if (auto* helicopter = hit.collider->GetComponentInParent<AIHelicopter>()) helicopter->RPC_TakeDamage();
    if (engine::ParticleSystem* sparks = hitparticle.Get()) {
        sparks->transform()->SetPosition(hit.point);
        sparks->Play();
    }
}

void MachineGun::CheckPlaeyr() {
    // The link is held on both sides; a player whose attachedGun no longer names this gun is
    // dropped here.
    if (Player* p = currentPlayerAttached.Get(); p && p->attachedGun.Get() != this) currentPlayerAttached = nullptr;
    engine::Animator* animator = anim.Get();
    if (!animator) return;
    const engine::Scene* s = scene();
    animator->SetBool("On", currentPlayerAttached || CurrentBot || (s && AnyHelicopterAttacking(*s)));
}

// ---- per frame ----

void MachineGun::Update() {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->GameStarted() || gm->GameEnded() || gm->IsExitPaused()) {
        StopFiring();
        // Before the start or during an exit pause the crew mate keeps the gun; once the game has
        // ended it is released.
        if (!gm || gm->GameEnded()) {
            CurrentBot = nullptr;
            botTarget = nullptr;
        }
        return;
    }
    // True means the frame is dealt with, which includes a gun with no bot at all. False comes
    // back only when a player is attached.
    if (UpdateBotGun()) return;

    const float dt = engine::Time::DeltaTime();
    Player* player = currentPlayerAttached.Get();
    game::PlayerInput* input = player ? player->PlayerInput.Get() : nullptr;
    if (player && player->attachedGun.Get() == this && input) {
        if (engine::Transform* yaw = yawPivot.Get()) {
            Vec3 forward = player->transform()->forward();
            forward.y = 0.0f;
            // A nearly vertical heading has no usable horizontal direction, so the yaw is left as
            // it is.
            if (VecMath::SqrMagnitude(forward) > 0.001f)
                yaw->SetRotation(VecMath::Slerp(yaw->rotation(), VecMath::LookRotation(forward), rotationSpeed * dt));
        }
        if (engine::Transform* pitch = pitchPivot.Get())
            pitch->SetLocalRotation(VecMath::Euler(input->_input.LookRotation.x, 0.0f, 0.0f));
        if (player->shooting) {
            BeginFiring();
            RunFireTimer(dt);
            return;
        }
    }
    StopFiring();
}

bool MachineGun::UpdateBotGun() {
    if (currentPlayerAttached) {
        // The player takes over at once, and the bot's target and timers go with it.
        ReleaseBot();
        return false;
    }
    Bot* bot = CurrentBot.Get();
    AIHelicopter* target = botTarget.Get();
    // Only a crew mate seated at the gun and on its feet fires it.
    if (!BotUsable(bot) || bot->isRagdolled || !bot->IsGunning() || !CanTarget(target)) {
        ResetBotFiring();
        return true;
    }
    const float dt = engine::Time::DeltaTime();
    if (!botHadFiringSolution) {
        botHadFiringSolution = true;
        // Drawn once per solution; losing the target or its validity resets the flag and costs the
        // bot a new delay.
        botReactionRemaining = BotDuration(botReactionDuration);
    }
    // CanTarget has already required a pitch pivot, so it is not tested again.
    engine::Transform* pitch = pitchPivot.Get();
    const Vec3 d = TargetPoint(target) - pitch->position();
    const float step = std::max(botAimSpeed, 1.0f) * dt;
    if (engine::Transform* yaw = yawPivot.Get()) {
        const Vec3 flat(d.x, 0.0f, d.z);
        if (VecMath::SqrMagnitude(flat) > 0.001f)
            yaw->SetRotation(VecMath::RotateTowards(yaw->rotation(), VecMath::LookRotation(flat), step));
    }
    if (VecMath::SqrMagnitude(d) > 0.0f)
        pitch->SetRotation(VecMath::RotateTowards(pitch->rotation(), VecMath::LookRotation(d), step));

    // The delay runs while the gun is already turning. Firing needs both the delay over and the
    // barrel within BotFiringCone of the target.
    botReactionRemaining = std::max(0.0f, botReactionRemaining - dt);
    if (botReactionRemaining > 0.0f || VecMath::Angle(pitch->forward(), d) > BotFiringCone) {
        StopFiring();
        return true;
    }
    if (botPauseRemaining > 0.0f) {
        // The pause counts down only while the gun is on target.
        botPauseRemaining = std::max(0.0f, botPauseRemaining - dt);
        StopFiring();
        return true;
    }
    // A burst interrupted by drifting off aim keeps its remaining time and resumes; a new length
    // is drawn only after the old one is used up.
    if (botBurstRemaining <= 0.0f) botBurstRemaining = BotDuration(botBurstDuration);
    BeginFiring();
    RunFireTimer(dt);
    botBurstRemaining -= dt;
    if (botBurstRemaining <= 0.0f) {
        botPauseRemaining = BotDuration(botBurstPause);
        StopFiring();
    }
    return true;
}

} // namespace game
