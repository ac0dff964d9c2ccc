/*
 * Each frame Update adds the local player's stick, the second seat's stored input and the bot's
 * stored input into one horizontal/vertical pair, then applies that pair to the camera rig, the
 * outside animator, the view shake and the engine sound. A player in either seat outranks a bot:
 * Update clears botPilot and botInput as soon as one is flagged. Bots act between frames, taking
 * the seat with TryAssignBot before SetBotInput has any effect. StopCameraMotion and
 * ResumeCameraMotion enclose a stretch in which the rig is held at the rotation saved in Start.
 */
#include "game/plane/PlaneSteering.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/bots/Bot.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/PlaneSteering2.h"
#include "game/plane/PlaneSteeringRules.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include <cmath>

namespace game {

// Shared by the queries of both seats, so its contents hold only until the next ContainsPlayer
// call.
std::array<engine::Collider*, 64> PlaneSteering::pilotOverlaps{};

namespace {

engine::CameraShake* ViewShaker() {
    GameManager* gm = GameManager::Instance;
    engine::GameObject* holder = gm ? gm->camHolder.Get() : nullptr;
    return holder ? holder->GetComponentInChildren<engine::CameraShake>(true) : nullptr;
}

bool FlightRunning() {
    GameManager* gm = GameManager::Instance;
    return gm && gm->GameStarted() && !gm->GameEnded();
}

} // namespace

// The manager may not exist yet at this point, so Start repeats the registration. References
// already set on the manager are kept.
void PlaneSteering::Awake() {
    Instance = this;
    if (GameManager* gm = GameManager::Instance) {
        if (!gm->planeSteering) gm->planeSteering = this;
        if (!gm->planeSteering2 && steer2) gm->planeSteering2 = steer2;
    }
}

void PlaneSteering::Start() {
    // Saved before Update feeds the rig, because StopCameraMotion and ResumeCameraMotion both
    // return the rig to this rotation.
    if (engine::Animator* rig = camSteerAnim.Get()) cameraRestRotation = rig->transform()->localRotation();
    if (GameManager* gm = GameManager::Instance) {
        if (!gm->planeSteering) gm->planeSteering = this;
        if (!gm->planeSteering2 && steer2) gm->planeSteering2 = steer2;
    }
}

void PlaneSteering::OnDestroy() {
    // Cleared only by the current holder, so destroying an older instance late does not wipe out a
    // newer one.
    if (Instance == this) Instance = nullptr;
}

bool PlaneSteering::ContainsPlayer(const engine::GameObject* region, const Player* player) {
    if (!region || !player) return false;
    const engine::Transform* t = region->transform();
    // Half extents must be positive, while a mirrored parent can make the world scale negative: a
    // scale of (2, -1, 3) gives (1, 0.5, 1.5).
    const engine::Vec3 half = glm::abs(t->lossyScale()) * 0.5f;
    const engine::Transform* body = player->transform();
    auto owned = [body](const engine::Collider* c) { return c && c->transform()->IsChildOf(body); };
    // Only the layers the player's own colliders are on: the cockpit around the seat is never
    // looked at, and the player's colliders are found exactly as with every layer.
    const uint32_t layers = engine::Physics::ColliderLayersUnder(body);
    if (!layers) return false;
    const int n = engine::Physics::OverlapBoxNonAlloc(t->position(), half, pilotOverlaps, t->rotation(), layers,
                                                      engine::QueryTriggerInteraction::Collide);
    // Fewer than 64 hits means the list is complete and the answer final. Exactly 64 may have been
    // cut off, so only then is the second, unbounded query made.
    if (n < static_cast<int>(pilotOverlaps.size())) {
        for (int i = 0; i < n; ++i)
            if (owned(pilotOverlaps[static_cast<size_t>(i)])) return true;
        return false;
    }
    // The buffer came back full: every collider in the box is looked at.
    for (const engine::Collider* c : engine::Physics::OverlapBox(t->position(), half, t->rotation(), layers,
                                                                 engine::QueryTriggerInteraction::Collide))
        if (owned(c)) return true;
    return false;
}

// Reads the flags left by each seat's last Update. HasPlayerPilot runs the overlap test at the
// moment of the call instead, and does so whether or not the flight is running.
bool PlaneSteering::IsLocalPilot() const {
    const PlaneSteering2* second = steer2.Get();
    return imInBox || (second && second->imInBox);
}

bool PlaneSteering::HasPlayerPilot() const {
    GameManager* gm = GameManager::Instance;
    const Player* player = gm ? gm->localPlayer.Get() : nullptr;
    if (!player) return false;
    const PlaneSteering2* second = steer2.Get();
    return ContainsPlayer(detectionPilot1.Get(), player) ||
           (second && ContainsPlayer(second->detectionPilot1.Get(), player));
}

bool PlaneSteering::BotUsable(const Bot* bot) const {
    return bot && bot->gameObject()->activeInHierarchy() && !bot->IsCrashing();
}

// Both the stored flags and a fresh overlap test must find no player. A usable bot keeps the seat
// against others, while a crashing or inactive one is replaced. Assigning the current holder again
// succeeds, but zeroes its input.
bool PlaneSteering::TryAssignBot(Bot* bot) {
    if (!BotUsable(bot) || IsLocalPilot() || HasPlayerPilot()) return false;
    if (Bot* current = botPilot.Get(); current && current != bot && BotUsable(current)) return false;
    botPilot = bot;
    botInput = engine::Vec2(0.0f);
    return true;
}

// The value stays in force every frame until it is replaced or cleared, so the bot need not call
// this each frame. Calls from a bot that does not hold the seat are ignored.
void PlaneSteering::SetBotInput(Bot* bot, engine::Vec2 input) {
    if (!bot || bot != botPilot.Get() || IsLocalPilot()) return;
    botInput = PlaneSteeringRules::LimitBotInput(input);
}

void PlaneSteering::ReleaseBot(Bot* bot) {
    // A late release from a former holder must not evict the bot that took over.
    if (!bot || bot != botPilot.Get()) return;
    botPilot = nullptr;
    botInput = engine::Vec2(0.0f);
}

engine::Vec2 PlaneSteering::AdjustPilotLook(engine::Vec2 look, engine::Vec2 lookDelta, engine::Vec2 steering,
                                            float deltaTime) const {
    if (!IsLocalPilot()) return look;
    const PlaneSteering2* second = steer2.Get();
    // The first seat wins if both flags are set; its yaw is the direction the view is eased
    // towards.
    const engine::GameObject* seat = imInBox ? detectionPilot1.Get() : second ? second->detectionPilot1.Get() : nullptr;
    if (!seat) return look;
    const float seatYaw = seat->transform()->eulerAngles().y;
    return PlaneSteeringRules::CentredLook(look, lookDelta, steering, deltaTime, pilotViewCenteringSpeed, pilotViewPitch,
                                           seatYaw);
}

// Dropping the handle matters as much as the fade: Update starts a new shake only while
// steeringShake is empty.
void PlaneSteering::StopShake(float fade) {
    if (steeringShake) steeringShake->StartFadeOut(fade);
    steeringShake.reset();
}

void PlaneSteering::StopCameraMotion() {
    StopShake(0.0f);
    if (engine::Animator* rig = camSteerAnim.Get()) {
        // Disabled before the rotation is written, so the animator does not pose the rig over it.
        // Update then skips the rig through its IsActiveAndEnabled test.
        rig->SetEnabled(false);
        rig->transform()->SetLocalRotation(cameraRestRotation);
    }
}

// Clears both seats, the bot and the stored tilt first, so no steering from before the stop
// carries over into the resumed view.
void PlaneSteering::ResumeCameraMotion() {
    botPilot = nullptr;
    botInput = engine::Vec2(0.0f);
    imInBox = false;
    currentHorizontal = currentVertical = 0.0f;
    previousTilt = engine::Vec2(0.0f);
    if (PlaneSteering2* second = steer2.Get()) {
        second->SetInput(0.0f, 0.0f);
        second->imInBox = false;
    }
    if (engine::Animator* rig = camSteerAnim.Get()) {
        rig->SetEnabled(true);
        // The rebind and zero-length tick come before the rest rotation is written, since
        // evaluating the animator may itself pose the transform.
        rig->Rebind();
        rig->Tick(0.0f);
        rig->transform()->SetLocalRotation(cameraRestRotation);
    }
}

void PlaneSteering::Update() {
    GameManager* gm = GameManager::Instance;
    // Returning here freezes everything at its last value: seat flags, bot input, animator
    // parameters and any running shake.
    if (gm && gm->IsExitPaused()) return;
    const float dt = engine::Time::DeltaTime();
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    const bool running = FlightRunning();
    imInBox = running && ContainsPlayer(detectionPilot1.Get(), player);

    engine::Vec2 own(0.0f);
    // ContainsPlayer is false for a null player, so imInBox also guarantees that player can be
    // dereferenced below.
    if (imInBox)
        if (PlayerInput* in = player->PlayerInput.Get())
            own = PlaneSteeringRules::FirstSeatInput(in->_input.SteerDirection, Player::HasPassive(1));

    const bool playerPilots = IsLocalPilot();
    ScenarioManager* timeline = ScenarioManager::Instance;
    Bot* bot = botPilot.Get();
    // Runs after imInBox is refreshed and before botInput is used, so a bot that loses the seat
    // adds nothing in this same frame. A bot assigned while the flight is not active is dropped
    // here too.
    if (playerPilots || !BotUsable(bot) || !gm || (gm && gm->GameEnded()) || !timeline || !timeline->FlightActive) {
        botPilot = nullptr;
        botInput = engine::Vec2(0.0f);
    }

    // Shows only this seat and the bot; the second seat tilts its own stick. With a limit of 30,
    // an input of (0.5, 1) gives angles (30, 0, -15).
    if (engine::Transform* stick = joystickPivot.Get())
        stick->SetLocalEulerAngles(engine::Vec3((own.y + botInput.y) * maxTiltAngle, 0.0f,
                                                -(own.x + botInput.x) * maxTiltAngle));

    const PlaneSteering2* second = steer2.Get();
    // The sum is not clamped, so two full sticks reach 2. Ice is added last and acts even with
    // nobody steering: full right from one seat against ice on the left wing gives 1 - 1 = 0.
    currentHorizontal = own.x + (second ? second->Horizontal() : 0.0f) + botInput.x;
    currentVertical = own.y + (second ? second->Vertical() : 0.0f) + botInput.y;
    if (timeline) currentHorizontal += PlaneSteeringRules::IcePull(timeline->IceBools);

    if (engine::Animator* rig = camSteerAnim.Get(); rig && rig->IsActiveAndEnabled()) {
        // With the default share of 0.15, full steering moves the rig's target to 0.15 for a
        // piloting player and to 1 for anyone else.
        const float share = playerPilots ? pilotCameraTiltMultiplier : 1.0f;
        const float damping = playerPilots ? 0.3f : animatorSmoothTime;
        rig->SetFloat("Horz", currentHorizontal * share, damping, dt);
        rig->SetFloat("Vert", currentVertical * share, damping, dt);
    }
    engine::Vec2 tilt(currentHorizontal, currentVertical);
    if (engine::Animator* outside = scenarioAnim.Get()) {
        outside->SetFloat("Horz", currentHorizontal, animatorSmoothTime, dt);
        outside->SetFloat("Vert", currentVertical, animatorSmoothTime, dt);
        // Read back after damping, so the engine sound follows the plane's eased movement. Without
        // this animator, tilt stays the raw pair.
        tilt = engine::Vec2(outside->GetFloat("Horz"), outside->GetFloat("Vert"));
    }

    // Uses the combined command, so wing ice alone counts as moving. A value of exactly 0.1 does
    // not.
    isMoving = std::fabs(currentHorizontal) > 0.1f || std::fabs(currentVertical) > 0.1f;
    const bool flying = running && timeline && timeline->FlightActive;
    if (isMoving && flying) {
        // The held handle limits steering to one shake at a time. If no shaker is found, the
        // handle stays empty and the next frame tries again.
        if (!steeringShake)
            if (engine::CameraShake* shaker = ViewShaker()) steeringShake = shaker->StartShake(0.2f, 7.0f, 0.1f);
    } else if (steeringShake) {
        StopShake(0.5f);
    }

    if (timeline)
        if (engine::AudioSource* sound = timeline->flightSound.Get())
            sound->pitch = PlaneSteeringRules::EnginePitch(previousTilt, tilt, dt, DeltaSensitivity);
    // Must follow the pitch calculation, which needs last frame's value to measure the change.
    previousTilt = tilt;
}

} // namespace game
