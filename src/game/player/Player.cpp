/*
 * Drives one player's body from frame input: walking, jumping, step climbing, sitting,
 * knock-downs, the crash fall, hand tools, aimed interactions and the selectable skills. Update
 * reads the input, ends ragdolls and triggers actions; FixedUpdate moves the rigidbody; LateUpdate
 * places the view, feeds the animator and draws the grapple rope. These passes share state flags
 * such as isSitting, isRagdolled, isGrounded and crashing, and each pass tests them before it
 * acts. Skills play an arm animation first and take effect through a named, delayed call, which a
 * knock-down, respawn or crash cancels. References must be resolved in Awake before anything else
 * runs, since the bone list, normal constraints and eye height are captured there.
 */
#include "game/player/Player.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/audio/GameAudio.h"
#include "game/cabin/BaggageColor.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightHud.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/bots/Bot.h"
#include "game/passengers/Passenger.h"
#include "game/plane/AIHelicopter.h"
#include "game/player/InteractionPoint.h"
#include "game/player/MachineGun.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMovementRules.h"
#include "game/player/PlayerSkillRules.h"
#include "game/progression/CustomizationManager.h"
#include "game/progression/EquippedSkill.h"
#include <cmath>
#include <string>

namespace game {

using engine::Physics;
using engine::Vec3;
using engine::VecMath;
using Rules = PlayerMovementRules;
using QTI = engine::QueryTriggerInteraction;

namespace {

// Bit 0, so layer 0 alone counts as ground when neither the player nor the game manager sets a
// mask.
constexpr uint32_t DefaultGroundMask = 1u;

engine::Transform* FindChild(engine::Transform* root, std::string_view name) {
    return root ? root->FindDeep(name) : nullptr;
}

// The three draws are separate statements because C++ leaves the evaluation order of call
// arguments open; this way the random sequence maps to x, y, z in a fixed order.
Vec3 RandomTorque() {
    float x = engine::Random::Range(-5.0f, 5.0f);
    float y = engine::Random::Range(-5.0f, 5.0f);
    float z = engine::Random::Range(-5.0f, 5.0f);
    return Vec3(x, y, z);
}

void StopAndClear(engine::ParticleSystem* ps) {
    if (!ps) return;
    ps->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    ps->Clear();
}

} // namespace

Player::Player() = default;
Player::~Player() = default;

// An installed passiveSource fully replaces the shop lookup, even when it answers false. Without
// either source the player has no passives.
bool Player::HasPassive(int index) {
    if (passiveSource) return passiveSource(index);
    const CustomizationManager* shop = CustomizationManager::Instance;
    return shop && shop->HasPassive(index);
}

// ---- properties ----

bool Player::IsGunner() const { return static_cast<bool>(attachedGun); }
MachineGun* Player::CurrentMachineGun() const { return attachedGun.Get(); }
// Comes from the displacement LateUpdate measured, not from the rigidbody, so it also covers a
// kinematic body. It holds its last value while LateUpdate returns early or there is no animator.
float Player::GroundSpeed() const { return glm::length(engine::Vec2(renderedVelocity.x, renderedVelocity.z)); }
engine::Transform* Player::ItemHand() const { return rightHand ? rightHand.Get() : transform(); }

// ResolveReferences falls back to the forearm when the rig has no hand bone. The forearm's own
// origin would be a poor grip, so the hammer's position stands in for it.
Vec3 Player::ItemGrip() const {
    engine::Transform* hand = rightHand.Get();
    if (hand && hand->gameObject()->name() == "forearm.R" && hammer) return hammer->transform()->position();
    return ItemHand()->position();
}

// The held item lives in the single FlightEconomy instance and not on the player, so only the
// manager's local player can be its holder. Any other player gets false.
bool Player::IsHoldingItem() const {
    GameManager* gm = GameManager::Instance;
    FlightEconomy* ledger = FlightEconomy::Instance;
    return gm && gm->localPlayer.Get() == this && ledger && ledger->HeldItem;
}

// ---- creation ----

void Player::ResolveReferences() {
    // Each lookup fills only an empty reference, so values already assigned win and the method can
    // run again, as Spawned does after Awake.
    engine::Transform* root = transform();
    if (!RB) RB = GetComponent<engine::Rigidbody>();
    if (!capsuleCollider) capsuleCollider = GetComponent<engine::CapsuleCollider>();
    if (!PlayerInput) PlayerInput = GetComponent<game::PlayerInput>();
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    if (!CameraPivot) CameraPivot = FindChild(root, "CameraPivot");
    if (!CameraHandle) CameraHandle = FindChild(root, "CameraHandle");
    if (!extinguisher)
        if (engine::Transform* t = FindChild(root, "Extinguisher")) extinguisher = t->gameObject();
    if (!hammer)
        if (engine::Transform* t = FindChild(root, "Hammer")) hammer = t->gameObject();
    if (!extinguisherParticle && extinguisher)
        extinguisherParticle = extinguisher->GetComponentInChildren<engine::ParticleSystem>(true);
    if (!gameManager) gameManager = GameManager::Instance;
    // The comms label is searched for among inactive objects too, because it may be hidden when
    // the player wakes.
    if (engine::Scene* s = scene()) {
        if (!commsText)
            if (engine::GameObject* g = s->FindIncludingInactive(CommsTextName)) commsText = g->GetComponent<engine::Label>();
        if (!commsAnim)
            if (engine::GameObject* g = s->FindIncludingInactive(CommsTextName)) commsAnim = g->GetComponent<engine::Animator>();
    }
    if (!rightHand) {
        engine::Transform* hand = FindChild(root, "hand.R");
        rightHand = hand ? hand : FindChild(root, "forearm.R");
    }
}

// The order matters: references first, then the captures that depend on them, and DropTools near
// the end, once the hammer, extinguisher and spray are known.
void Player::Awake() {
    NetworkBehaviour::Awake();
    ResolveReferences();

    if (engine::Transform* hand = ItemHand())
        if (engine::Transform* end = hand->Find("hand.R_end"))
            if (engine::Transform* label = end->Find("HeldItemName")) label->gameObject()->SetActive(false);

    // Takes the layers that the player's own layer collides with, so step and clearance probes see
    // the same obstacles as the body does.
    traversalMask = Physics::CollisionMaskOf(gameObject()->layer());
    // Must be read before the first LateUpdate shrinks the head to zero; PrepareEndPhoto puts this
    // scale back.
    if (headScale) visibleHeadScale = headScale->transform()->localScale();

    std::vector<engine::Rigidbody*> bodies;
    gameObject()->GetComponentsInChildren<engine::Rigidbody>(bodies, true);
    impactBones.clear();
    for (engine::Rigidbody* body : bodies) {
        // The root body moves the player and stays dynamic. The remaining bodies are ragdoll
        // bones, kept kinematic and without collisions so that the animator can pose them until an
        // impact.
        if (body == RB.Get()) continue;
        body->SetIsKinematic(true);
        body->SetDetectCollisions(false);
        impactBones.emplace_back(body);
        if (!impactSpine && body->gameObject()->name() == "spine") impactSpine = body;
    }

    if (engine::Rigidbody* rb = RB.Get()) {
        rb->SetConstraints(rb->constraints() | engine::RigidbodyConstraints::FreezeRotation);
        rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        // Captured after rotation has been frozen, so restoring it after a tumble also makes the
        // body stay upright again.
        normalConstraints = rb->constraints();
    }
    if (NameTag) NameTag->gameObject()->SetActive(false);
    previousPosition = transform()->position();
    // The pivot's authored height is the standing eye height; LateUpdate returns to it whenever
    // the player is not on a chair.
    if (CameraPivot) standingEyeHeight = CameraPivot->localPosition().y;
    eyeHeight = standingEyeHeight;

    // Weapon references of the skills.
    if (!hookObject)
        if (engine::Transform* t = FindChild(transform(), "Grapple")) hookObject = t->gameObject();
    if (!grappleOrigin) grappleOrigin = FindChild(transform(), "Origin");
    if (!grappleLine && hookObject) grappleLine = hookObject->GetComponent<engine::LineRenderer>();
    if (!rocket)
        if (engine::Transform* t = FindChild(transform(), "RocketShot")) rocket = t->GetComponent<engine::ParticleSystem>();
    if (!explosion)
        if (engine::Transform* t = FindChild(transform(), "Rocket (1)")) explosion = t->GetComponent<engine::ParticleSystem>();
    if (hookObject) hookObject->SetActive(false);
    if (grappleLine) grappleLine->SetEnabled(false);
    DropTools();
    awakeDone = true;
}

void Player::Spawned() { ResolveReferences(); }

// ---- helpers ----

bool Player::IsOwnCollider(const engine::Collider* collider) const {
    return collider && collider->transform()->IsChildOf(transform());
}

bool Player::TraversalRay(Vec3 origin, Vec3 direction, float distance, engine::RaycastHit& hit) {
    return TraversalRay(origin, direction, distance, traversalMask, hit);
}

// Takes the first entry in the hit buffer that is not part of the player, so the buffer's order
// decides the answer. The player's own colliders still use up buffer slots.
bool Player::TraversalRay(Vec3 origin, Vec3 direction, float distance, uint32_t mask, engine::RaycastHit& hit) {
    int n = Physics::RaycastNonAlloc(origin, direction, traversalHits, distance, mask, QTI::Ignore);
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& h = traversalHits[static_cast<size_t>(i)];
        if (IsOwnCollider(h.collider)) continue;
        hit = h;
        return true;
    }
    return false;
}

// True from either side: the player's own crash has begun, or the scenario has ended the flight.
// Update needs the second to start the first.
bool Player::Crashed() const {
    ScenarioManager* timeline = ScenarioManager::Instance;
    return crashing || (timeline && timeline->FlightEnded);
}

// A mask of 0 means not set. The player's own mask wins over the manager's, and the default comes
// last.
uint32_t Player::GroundMask() const {
    if (groundLayer != 0) return groundLayer;
    GameManager* gm = gameManager.Get();
    if (gm && gm->groundLayer != 0) return gm->groundLayer;
    return DefaultGroundMask;
}

void Player::StopSpray() { StopAndClear(extinguisherParticle.Get()); }

// ---- per frame ----

void Player::Update() {
    if (!gameManager) gameManager = GameManager::Instance;
    GameManager* gm = gameManager.Get();
    // Nothing below runs before the start or during the exit pause, so cooldowns stand still for
    // that time too.
    if (!gm || !gm->GameStarted() || gm->IsExitPaused()) return;
    engine::Transform* self = transform();

    // After the end only the crash fall goes on. BeginCrash is called each frame but does its work
    // once, because it returns when crashing is already set. Falling below -60 triggers the
    // closing photo.
    if (gm->GameEnded()) {
        if (gm->cameraPolaroidFreeze || !Crashed()) return;
        BeginCrash();
        FollowImpactSpine();
        if (self->position().y < -60.0f) gm->GameEndedPolaroid();
        return;
    }
    game::PlayerInput* input = PlayerInput.Get();
    if (!input) return;

    ScenarioManager* timeline = ScenarioManager::Instance;
    bool active = timeline && timeline->FlightActive;
    Vec3 pos = self->position();
    // Brings back a player outside the height band of -80 to 30. The third case fires just on the
    // frame the flight becomes active, for a player whose z is still negative; it depends on
    // wasFlightActive being updated after this test.
    if (pos.y < -80.0f || pos.y > 30.0f || (active && !wasFlightActive && pos.z < 0.0f)) Respawn();
    wasFlightActive = active;

    float now = engine::Time::GameTime();
    // While knocked down, the frame ends here until impactUntil passes: no input is handled and
    // the cooldowns do not run. Once the time is up, the body is restored and the same frame
    // carries on as normal.
    if (isRagdolled) {
        engine::Rigidbody* spine = impactSpine.Get();
        Vec3 follow;
        if (spine && !spine->isKinematic() &&
            Rules::SpineFollowVelocity(self->position(), spine->position(), 30.0f, follow))
            spine->SetVelocity(follow);
        if (now < impactUntil) return;
        RestoreImpactAnimation();
    }

    const GameplayInput& frame = input->_input;
    // A chair is left by moving, subject to the time since sitting down, while a gun is left with
    // FClick, so movement keys do not dismount a gunner.
    if (isSitting && !attachedGun && Rules::StandsUpFromChair(frame.MoveDirection, now - seatedAt)) StandUp();
    if (isSitting && attachedGun && frame.FClick) StandUp();
    // isGrounded is refreshed only in FixedUpdate and can stay true for several frames after
    // take-off. The lock stops a second impulse in that gap, and FixedUpdate uses the same lock to
    // stop holding the body to the surface.
    if (frame.SpaceDown && isGrounded && RB && !isSitting && now >= jumpLockUntil) {
        RB->AddForce(Vec3(0.0f, jumpForce, 0.0f), engine::ForceMode::Impulse);
        jumpLockUntil = now + Rules::JumpLockSeconds;
    }

    float dt = engine::Time::DeltaTime();
    // Clamped at zero, so a long frame cannot leave a negative cooldown for the tests and the
    // label.
    interactionCooldown = std::max(0.0f, interactionCooldown - dt);
    skillCooldown = std::max(0.0f, skillCooldown - dt);
    commsCooldown = std::max(0.0f, commsCooldown - dt);

    UpdateInteraction();
    UpdateSkillsAndChat(frame);
}

// ---- per physics step ----

void Player::FixedUpdate() {
    GameManager* gm = gameManager ? gameManager.Get() : GameManager::Instance;
    // After the end, steering stops and the scenario pushes the body instead, until the photo
    // freezes the view.
    if (gm && gm->GameEnded()) {
        if (!gm->cameraPolaroidFreeze && RB)
            if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->ApplyCrashForce(RB.Get());
        return;
    }
    engine::Rigidbody* rb = RB.Get();
    game::PlayerInput* input = PlayerInput.Get();
    if (!rb || !input || !gm || !gm->GameStarted() || gm->IsExitPaused()) return;

    float dt = engine::Time::DeltaTime();
    float now = engine::Time::GameTime();
    // Must come before the ragdoll return: ReceivePush also knocks the player down, so below it
    // the push would never be applied. The impulse is given anew each step until pushedUntil, and
    // a kinematic body is skipped.
    if (!rb->isKinematic() && now < pushedUntil)
        rb->AddForce(Rules::PushImpulse(rb->position(), pushedFrom, isPulled, dt), engine::ForceMode::Impulse);

    if (isRagdolled) {
        rb->SetDrag(airDrag);
        return;
    }

    const GameplayInput& frame = input->_input;
    engine::Quat target = VecMath::Euler(0.0f, frame.LookRotation.y, 0.0f);
    // An exponential share makes the turn independent of the step length. With dt 0.02 it is 1 -
    // exp(-0.2), about 0.18, so the body closes 18% of the remaining angle in a step.
    float turn = 1.0f - std::exp(-10.0f * dt);
    // A dynamic body's turn is handed over at the end of the step, after any step-up teleport.
    engine::Quat turned = VecMath::Slerp(rb->isKinematic() ? transform()->rotation() : rb->rotation(), target, turn);
    // A seated body is kinematic, so its turn is written to the transform at once; the sitting
    // branch returns before MoveRotation is reached.
    if (rb->isKinematic()) transform()->SetRotation(turned);

    if (isSitting) {
        // Holds the seated body to its seat in every step, so nothing that moves the transform in
        // between can carry it away.
        rb->SetPosition(sitPos);
        return;
    }

    uint32_t ground = GroundMask();
    Vec3 pos = rb->position();
    // Starts as false each step and is set by the first collider in the sphere that is not the
    // player's own. The sphere spans 0.15 below to 0.25 above the body's position, which gives a
    // small tolerance on uneven floor.
    isGrounded = false;
    int n = Physics::OverlapSphereNonAlloc(pos + Vec3(0.0f, 0.05f, 0.0f), 0.2f, traversalOverlaps, ground, QTI::Ignore);
    for (int i = 0; i < n && !isGrounded; ++i)
        isGrounded = !IsOwnCollider(traversalOverlaps[static_cast<size_t>(i)]);

    Vec3 wish = Rules::WishDirection(frame.MoveDirection, frame.LookRotation.y);
    engine::RaycastHit slope;
    bool walkableGround = false;
    // The ray starts 0.1 above the feet position and so reaches 1.9 below it; the slope can be
    // found in the air as well, which is why isGrounded is tested separately. A normal of almost
    // zero length is rejected because it defines no plane to project on.
    if (TraversalRay(pos + Vec3(0.0f, 0.1f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 2.0f, ground, slope) &&
        VecMath::SqrMagnitude(slope.normal) >= 1.1920929e-7f) {
        wish = VecMath::ProjectOnPlane(wish, slope.normal);
        // The normal's y is the cosine of the slope angle: 1 on level floor, 0 at a wall. Ground
        // steeper than the limit does not get the surface-following walk.
        walkableGround = slope.normal.y >= Rules::WalkableNormalY;
    }

    // Uses the wish direction rather than the velocity, so a player stopped dead against a step
    // can still climb it.
    if (isGrounded && !rb->isKinematic()) TryStepUp(wish);

    float speed = Rules::TargetSpeed(moveSpeed, HasPassive(0));
    if (!rb->isKinematic()) {
        Vec3 v = rb->velocity();
        // On ground it may walk, the body follows the surface; in the air and just after a jump
        // only the horizontal velocity is steered.
        const bool followGround = isGrounded && walkableGround && now >= jumpLockUntil;
        rb->AddForce(Rules::WalkAcceleration(wish, speed, v, followGround), engine::ForceMode::Acceleration);
        // Compares squares to avoid a root. With moveSpeed 5, a horizontal velocity of (3, 4)
        // gives 25, which is not above 25, so it is left alone. Vertical speed takes no part in
        // the test.
        if (v.x * v.x + v.z * v.z > moveSpeed * moveSpeed)
            rb->SetVelocity(Rules::SpeedCut(Vec3(v.x, rb->velocity().y, v.z), moveSpeed));
    }
    rb->SetDrag(isGrounded ? groundDrag : airDrag);
    if (!rb->isKinematic()) rb->MoveRotation(turned);
}

// Climbs a low ledge by teleporting the body. A low ray must meet something steep, a ray just
// above step height must pass over it, and a ray down beyond the edge must find the top; then the
// raised capsule must fit. Each failed test leaves the body untouched.
void Player::TryStepUp(Vec3 movement) {
    Vec3 f(movement.x, 0.0f, movement.z);
    engine::CapsuleCollider* capsule = capsuleCollider.Get();
    engine::Rigidbody* rb = RB.Get();
    // The squared length is compared, so horizontal movement shorter than 0.1 does not count as
    // walking into a step. A stepHeight of zero or less turns climbing off.
    if (VecMath::SqrMagnitude(f) < 0.01f || !capsule || !rb || stepHeight <= 0.0f) return;
    f = VecMath::Normalized(f);

    Vec3 body = rb->position();
    float height = capsule->height();
    float radius = capsule->radius();
    // The bottom of the capsule, from its centre minus half its height; the probe heights and the
    // rise are measured from here.
    Vec3 foot = body + capsule->center() - Vec3(0.0f, height * 0.5f, 0.0f);
    // The rays start on the capsule's axis, so the radius must be added before they can reach past
    // its surface.
    float reach = radius + Rules::StepRayReachExtra;

    Rules::StepProbe probe;
    engine::RaycastHit hit;
    probe.lowHit = TraversalRay(foot + Vec3(0.0f, Rules::StepRayLift, 0.0f), f, reach, hit);
    if (!probe.lowHit) return;
    probe.lowNormalY = hit.normal.y;
    // A gentle slope is left to ordinary walking; lifting the body there would make it hop along a
    // ramp.
    if (probe.lowNormalY > Rules::WalkableNormalY) return;
    float probeHeight = stepHeight + Rules::StepProbeAbove;
    probe.highHit = TraversalRay(foot + Vec3(0.0f, probeHeight, 0.0f), f, reach, hit);
    // Something is still in the way above step height, so this is a wall or a ledge too high to
    // climb.
    if (probe.highHit) return;
    // Starts beyond the face that the low ray met and looks down for the top surface. The result
    // may be a miss; StepRise receives it in the probe and a result of zero or less refuses the
    // climb.
    probe.downHit = TraversalRay(foot + f * reach + Vec3(0.0f, probeHeight, 0.0f), Vec3(0.0f, -1.0f, 0.0f),
                                 stepHeight + 0.1f, hit);
    if (probe.downHit) {
        probe.downNormalY = hit.normal.y;
        probe.downPointY = hit.point.y;
    }
    float rise = Rules::StepRise(probe, foot.y, stepHeight);
    if (rise <= 0.0f) return;

    Vec3 raised = body + Vec3(0.0f, rise, 0.0f);
    // Distance from the capsule's centre to each of its end-sphere centres. A height of 2 and a
    // radius of 0.5 give 0.5, so the two points lie 0.5 above and below the centre.
    float h = height * 0.5f - radius;
    Vec3 centre = raised + capsule->center();
    // The radius is reduced by 0.02 so that surfaces the body merely touches, such as the step's
    // own face, do not count as blocking. The floor of 0.01 keeps the query valid for a very thin
    // capsule.
    int n = Physics::OverlapCapsuleNonAlloc(centre - Vec3(0.0f, h, 0.0f), centre + Vec3(0.0f, h, 0.0f),
                                            std::max(0.01f, radius - 0.02f), traversalOverlaps, traversalMask,
                                            QTI::Ignore);
    for (int i = 0; i < n; ++i)
        if (!IsOwnCollider(traversalOverlaps[static_cast<size_t>(i)])) return;

    rb->SetPosition(raised);
    // Lowers the view by what the body was raised, so the camera does not jump; LateUpdate fades
    // the offset out. The limit keeps quick successive steps in bounds: two rises of 0.3 would
    // give -0.6 but stop at -0.5.
    stepViewOffset = std::max(-0.5f, stepViewOffset - rise);
    Vec3 v = rb->velocity();
    // Removes falling speed only, so the body is not driven straight back down into the step,
    // while upward speed is kept.
    if (v.y < 0.0f) rb->SetVelocity(Vec3(v.x, 0.0f, v.z));
}

// ---- late frame ----

void Player::LateUpdate() {
    GameManager* gm = gameManager ? gameManager.Get() : GameManager::Instance;
    if (!gm || !gm->GameStarted() || !PlayerInput || gm->cameraPolaroidFreeze || gm->IsExitPaused()) return;
    engine::Transform* self = transform();
    float dt = engine::Time::DeltaTime();

    if (gm->GameEnded()) {
        if (!Crashed()) return;
        // The view direction is fixed at the start of the crash, so the tumbling body does not
        // spin the camera.
        if (CameraPivot) CameraPivot->SetRotation(crashViewRotation);
        if (engine::Transform* holder = camHolder.Get(); holder && dt > 0.0f) {
            // The camera's starting point shifted by the distance the body has moved since. It
            // follows the fall without taking over the body's rotation.
            Vec3 target = crashCameraStartPosition + (self->position() - crashBodyStartPosition);
            // The lower limits keep the smoothing time and top speed positive, even if the tuning
            // fields are set to zero.
            holder->SetPosition(VecMath::SmoothDamp(holder->position(), target, crashCameraVelocity,
                                                    std::max(0.1f, crashCameraSmoothTime),
                                                    std::max(1.0f, crashCameraMaxSpeed), dt));
            holder->SetRotation(VecMath::RotateTowards(holder->rotation(), crashViewRotation, 45.0f * dt));
        }
        return;
    }

    const GameplayInput& frame = PlayerInput->_input;
    if (engine::Transform* pivot = CameraPivot.Get()) {
        // Sitting down on a chair lowers the view to a seated eye height over a fraction of a second.
        const float targetEye = isSitting && !attachedGun ? seatedEyeHeight : standingEyeHeight;
        // Exponential easing: after 0.08 s about 37% of the gap remains, so a difference of 0.5
        // has shrunk to about 0.18. The snap on the next line ends the approach, which otherwise
        // never quite arrives.
        eyeHeight = targetEye + (eyeHeight - targetEye) * std::exp(-dt / 0.08f);
        if (std::fabs(eyeHeight - targetEye) < 0.001f) eyeHeight = targetEye;
        Vec3 local = pivot->localPosition();
        if (local.y != eyeHeight) pivot->SetLocalPosition(Vec3(local.x, eyeHeight, local.z));
        // The pivot takes the look angles in world space at once, while the body turns towards
        // them gradually; the view therefore never lags behind the mouse.
        pivot->SetRotation(VecMath::Euler(frame.LookRotation.x, frame.LookRotation.y, 0.0f));
    }
    // The climbed step's lift reaches the view over about a tenth of a second.
    stepViewOffset *= std::exp(-dt / 0.05f);
    if (std::fabs(stepViewOffset) < 0.001f) stepViewOffset = 0.0f;
    if (CameraHandle && camHolder)
        camHolder->SetPositionAndRotation(CameraHandle->position() + Vec3(0.0f, stepViewOffset, 0.0f),
                                          CameraHandle->rotation());
    // Collapses the player's own head so that it does not block the first-person view. It is
    // repeated each late frame, and stops when the photo freezes the view, so PrepareEndPhoto can
    // show it again.
    if (headScale) headScale->transform()->SetLocalScale(Vec3(0.0f));

    if (engine::Animator* animator = anim.Get()) {
        // Measured from actual displacement, so the walk animation matches what is seen even when
        // the body is blocked. The lower bound on dt avoids a division by zero.
        renderedVelocity = (self->position() - previousPosition) / std::max(dt, 0.0001f);
        Vec3 local = self->InverseTransformDirection(renderedVelocity);
        // World velocity is turned into the player's own axes and halved: 4 units per second
        // forward gives a MoveY of 2, approached with 0.15 damping.
        animator->SetFloat("MoveX", local.x * 0.5f, 0.15f, dt);
        animator->SetFloat("MoveY", local.z * 0.5f, 0.15f, dt);
        animator->SetBool("Sit", isSitting);
        // Layer 1 overlays the carrying arm pose. A controller with a single layer has nothing to
        // weight, hence the check.
        if (animator->LayerCount() > 1)
            animator->SetLayerWeight(1, hasHammer || hasExtinguisher || IsHoldingItem() ? 1.0f : 0.0f);
    }
    previousPosition = self->position();
    UpdateHook();
}

// ---- camera ----

void Player::BindCamera(engine::Camera* camera, engine::Transform* holder) {
    cam = camera;
    camHolder = holder;
    // Starts the look direction at the body's present yaw with level pitch; otherwise FixedUpdate
    // would begin turning the body towards an unrelated angle.
    if (PlayerInput) PlayerInput->SetLookAt(Vec3(0.0f, transform()->eulerAngles().y, 0.0f));
}

// ---- sitting ----

void Player::Sit(Vec3 position, MachineGun* gun) {
    // A null gun means an ordinary chair; the presence of attachedGun is what separates the two
    // kinds of seat elsewhere. Mounting a gun first makes the crew mate let go, and puts the tools
    // away.
    attachedGun = gun;
    if (gun) {
        gun->ReleaseBot();
        gun->currentPlayerAttached = this;
        DropTools();
    }
    sitPos = position;
    isSitting = true;
    seatedAt = engine::Time::GameTime();
    if (engine::Rigidbody* rb = RB.Get()) {
        // Velocities are cleared while the body can still be dynamic, so no old motion is left
        // over when StandUp frees it.
        rb->SetVelocity(Vec3(0.0f));
        rb->SetAngularVelocity(Vec3(0.0f));
        rb->SetIsKinematic(true);
    }
    transform()->SetPosition(position);
}

void Player::StandUp() {
    // Clears the gun's link only if it still points at this player, so another player who has
    // since mounted the gun is not thrown off. The whole method can be called on someone who is
    // not seated.
    if (MachineGun* gun = attachedGun.Get())
        if (gun->currentPlayerAttached.Get() == this) gun->currentPlayerAttached = nullptr;
    attachedGun = nullptr;
    isSitting = false;
    if (RB) RB->SetIsKinematic(false);
}

// ---- knock-downs ----

void Player::BeginImpactRagdoll(float duration) {
    // Stops whatever was in progress, including a skill whose delayed effect is still pending, so
    // a knocked-down player does not fire it from the floor.
    shooting = false;
    CurrentInteraction = nullptr;
    CancelWeaponActions();
    StopSpray();
    if (GameManager* gm = GameManager::Instance)
        if (engine::Label* prompt = gm->interactionText.Get()) prompt->gameObject()->SetActive(false);
    // A new impact can extend the knock-down but not shorten it. With impactUntil at 12, a
    // one-second hit at time 10 leaves it at 12.
    impactUntil = std::max(impactUntil, engine::Time::GameTime() + duration);
    // A player already down only has the time extended; switching the bones over again is not
    // needed.
    if (isRagdolled) return;
    isRagdolled = true;
    if (anim) anim->SetEnabled(false);
    for (auto& bone : impactBones) {
        if (engine::Rigidbody* b = bone.Get()) {
            b->SetDetectCollisions(true);
            b->SetIsKinematic(false);
        }
    }
}

void Player::ApplyImpact(Vec3 impulse) {
    GameManager* gm = GameManager::Instance;
    // A seated player is immune to impacts of this kind, and so is one protected by the search;
    // ReceivePush, by contrast, pulls its target out of the seat.
    if (!RB || isSitting || !gm || !gm->GameStarted() || gm->GameEnded()) return;
    if (FlightEconomy* ledger = FlightEconomy::Instance; ledger && ledger->SearchProtectedFromImpact()) return;
    BeginImpactRagdoll(Rules::ImpactDuration(HasPassive(2)));
    RB->AddForce(impulse, engine::ForceMode::Impulse);
}

void Player::ExplosionForceToAll(Vec3 force) {
    GameManager* gm = GameManager::Instance;
    engine::Scene* s = gm ? gm->scene() : nullptr;
    if (!s) return;
    for (BaggageColor* bag : s->FindObjectsOfType<BaggageColor>(true)) bag->Dislodge(force);
}

void Player::ReceivePush(Vec3 origin, bool pull) {
    GameManager* gm = GameManager::Instance;
    if (!RB || !gm || !gm->GameStarted() || gm->GameEnded()) return;
    // Makes the body dynamic again. FixedUpdate skips kinematic bodies when it applies the push,
    // so a seated player would not move without this.
    StandUp();
    pushedFrom = origin;
    isPulled = pull;
    // Passives belong to the local customization, so passive 2 affects the push duration for the
    // local player alone.
    bool grounded = gm->localPlayer.Get() == this && HasPassive(2);
    float duration = Rules::PushDuration(grounded);
    pushedUntil = engine::Time::GameTime() + duration;
    // Read before BeginImpactRagdoll sets the flag. Only the first push of a knock-down adds a
    // random spin, so repeated pushes do not pile it up.
    bool wasRagdolled = isRagdolled;
    BeginImpactRagdoll(duration);
    // Lifts the rotation freeze so the body can tumble; RestoreImpactAnimation puts
    // normalConstraints back.
    RB->SetConstraints(engine::RigidbodyConstraints::None);
    if (!wasRagdolled) RB->AddTorque(RandomTorque(), engine::ForceMode::Impulse);
}

void Player::RestoreImpactAnimation() {
    // Ends any push still running, so that FixedUpdate does not go on shoving a player who has
    // just got up.
    pushedUntil = 0.0f;
    for (auto& bone : impactBones) {
        engine::Rigidbody* b = bone.Get();
        if (!b) continue;
        // Velocities are set only on dynamic bones, and before they become kinematic, so the next
        // ragdoll starts without leftover motion.
        if (!b->isKinematic()) {
            b->SetVelocity(Vec3(0.0f));
            b->SetAngularVelocity(Vec3(0.0f));
        }
        b->SetIsKinematic(true);
        b->SetDetectCollisions(false);
    }
    isRagdolled = false;
    // Stands the tumbled body upright, facing the look yaw. A kinematic root belongs to a seated
    // player and is left alone.
    if (engine::Rigidbody* rb = RB.Get(); rb && !rb->isKinematic()) {
        rb->SetConstraints(normalConstraints);
        rb->SetAngularVelocity(Vec3(0.0f));
        float yaw = PlayerInput ? PlayerInput->_input.LookRotation.y : transform()->eulerAngles().y;
        rb->SetRotation(VecMath::Euler(0.0f, yaw, 0.0f));
    }
    if (engine::Animator* animator = anim.Get()) {
        animator->SetEnabled(true);
        animator->Play("GetUp", 0, 0.0f);
    }
    // Without this, the displacement built up during the fall would count as walking speed in the
    // next LateUpdate.
    previousPosition = transform()->position();
}

// ---- crash ----

void Player::BeginCrash() {
    engine::Rigidbody* rb = RB.Get();
    // Runs once per crash; Revive clears the flag. Without a root body there is nothing to drop,
    // so the flag stays unset.
    if (crashing || !rb) return;
    crashing = true;

    engine::Quat source = CameraPivot ? CameraPivot->rotation() : transform()->rotation();
    // Derived from the view at the moment of the crash, and read before the seat, input and body
    // are reset below.
    crashViewRotation = VecMath::Euler(Rules::CrashViewAngles(VecMath::EulerAngles(source)));
    if (CameraHandle)
        crashCameraStartPosition = CameraHandle->position();
    else if (camHolder)
        crashCameraStartPosition = camHolder->position();
    else
        crashCameraStartPosition = transform()->position();
    // Paired with the camera start position: LateUpdate adds the body's movement from this point
    // to that one.
    crashBodyStartPosition = rb->position();
    crashCameraVelocity = Vec3(0.0f);

    CancelWeaponActions();
    // Done before the body is set up for falling, since it also releases a gun. DropTools and
    // ResetInput then leave no tool or key press active.
    StandUp();
    DropTools();
    CurrentInteraction = nullptr;
    if (PlayerInput) PlayerInput->ResetInput();
    // Set directly rather than through BeginImpactRagdoll, because this fall has no end time; it
    // lasts until the player is revived.
    isRagdolled = true;
    if (anim) anim->SetEnabled(false);
    rb->SetIsKinematic(false);
    rb->SetUseGravity(true);
    rb->SetConstraints(engine::RigidbodyConstraints::None);
    rb->SetDrag(airDrag);
    for (auto& bone : impactBones) {
        engine::Rigidbody* b = bone.Get();
        if (!b) continue;
        // Capsule and bones overlap and are now both active. Without the exemption they would push
        // each other apart violently.
        if (capsuleCollider)
            if (engine::Collider* boneCollider = b->GetComponent<engine::Collider>())
                Physics::IgnoreCollision(capsuleCollider.Get(), boneCollider, true);
        b->SetIsKinematic(false);
        b->SetDetectCollisions(true);
    }
    rb->AddTorque(RandomTorque(), engine::ForceMode::Impulse);
}

// Keeps the loose skeleton with the root body, which is the one the crash force acts on. The zero
// replaces the 30 that Update passes during an ordinary knock-down.
void Player::FollowImpactSpine() {
    engine::Rigidbody* spine = impactSpine.Get();
    if (!spine || spine->isKinematic()) return;
    Vec3 follow;
    if (Rules::SpineFollowVelocity(transform()->position(), spine->position(), 0.0f, follow)) spine->SetVelocity(follow);
}

// ---- respawn and revive ----

void Player::Respawn() {
    // The view offsets are reset even if the checks below refuse the move.
    stepViewOffset = 0.0f;
    eyeHeight = standingEyeHeight;
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->respawnPoint || gm->GameEnded()) return;
    engine::Transform* point = gm->respawnPoint->transform();
    CancelWeaponActions();
    // Gets the bones and constraints back to normal before the teleport, so no ragdoll is dragged
    // across the cabin.
    if (isRagdolled) RestoreImpactAnimation();
    StandUp();
    Vec3 pos = point->position();
    engine::Quat rot = point->rotation();
    transform()->SetPositionAndRotation(pos, rot);
    // The new pose goes to the rigidbody as well as the transform, with speeds cleared, so physics
    // neither pulls the player back nor carries on the fall.
    if (engine::Rigidbody* rb = RB.Get()) {
        rb->SetVelocity(Vec3(0.0f));
        rb->SetAngularVelocity(Vec3(0.0f));
        rb->SetPosition(pos);
        rb->SetRotation(rot);
    }
    if (PlayerInput) {
        PlayerInput->SetLookAt(point->eulerAngles());
        PlayerInput->ResetInput();
    }
    previousPosition = pos;
    CurrentInteraction = nullptr;
    shooting = false;
    StopSpray();
    // Brings the physics world up to date now, so a query later in the same frame finds the player
    // at the new place.
    Physics::SyncTransforms();
}

void Player::Revive() {
    // Undoes both BeginCrash and PrepareEndPhoto. The game must no longer count as ended when this
    // is called, because Respawn would then return before moving the player or restoring the
    // bones.
    crashing = false;
    impactUntil = 0.0f;
    crashCameraVelocity = Vec3(0.0f);
    // PrepareEndPhoto switched the capsule off, and without it the player would have nothing to
    // stand on.
    if (capsuleCollider) capsuleCollider->SetEnabled(true);
    if (engine::Rigidbody* rb = RB.Get()) {
        rb->SetIsKinematic(false);
        rb->SetUseGravity(true);
        rb->SetDetectCollisions(true);
        rb->SetConstraints(normalConstraints);
        rb->SetDrag(groundDrag);
    }
    Respawn();
    if (engine::Animator* animator = anim.Get()) {
        animator->SetEnabled(true);
        // The animator was off during the fall; rebinding and ticking by zero seconds applies a
        // fresh pose at once instead of in the next frame.
        animator->Rebind();
        animator->Tick(0.0f);
    }
    if (headScale) headScale->transform()->SetLocalScale(Vec3(0.0f));
    if (CameraPivot) CameraPivot->SetRotation(VecMath::Euler(0.0f, transform()->eulerAngles().y, 0.0f));
    previousPosition = transform()->position();
}

void Player::PrepareEndPhoto() {
    // Freezes the body first, then shows the head for a photo taken from outside. Revive reverses
    // the head and capsule changes.
    GameManager::FreezePhotoBody(gameObject());
    if (headScale) headScale->transform()->SetLocalScale(visibleHeadScale);
    if (capsuleCollider) capsuleCollider->SetEnabled(false);
}

// ---- tools ----

void Player::EquipTool(bool equipHammer) {
    // The hands hold either a tool or a ledger item, so a tool is refused while something is
    // carried.
    if (FlightEconomy* ledger = FlightEconomy::Instance; ledger && ledger->HeldItem) return;
    // The two flags are set as opposites, so taking one tool puts the other away.
    hasHammer = equipHammer;
    hasExtinguisher = !equipHammer;
    if (hammer) hammer->SetActive(hasHammer);
    if (extinguisher) extinguisher->SetActive(hasExtinguisher);
    StopSpray();
}

void Player::DropTools() {
    hasHammer = false;
    hasExtinguisher = false;
    shooting = false;
    if (hammer) hammer->SetActive(false);
    if (extinguisher) extinguisher->SetActive(false);
    StopSpray();
}

void Player::DropHeld() {
    DropTools();
    // The item is dropped only when this player is its holder; another player's call does not
    // empty the local player's hands.
    if (FlightEconomy* ledger = FlightEconomy::Instance; ledger && ledger->HeldItem && IsHoldingItem()) ledger->DropItem();
}

void Player::RefreshItemPose() {
    engine::Animator* animator = anim.Get();
    if (!animator || animator->LayerCount() < 2) return;
    bool holding = IsHoldingItem();
    // Applies the same weight as LateUpdate but immediately, so a change of item is visible
    // without waiting for the next late frame.
    animator->SetLayerWeight(1, hasHammer || hasExtinguisher || holding ? 1.0f : 0.0f);
    if (holding) animator->Play("IdleArm", 1, 0.0f);
}

void Player::CancelWeaponActions() {
    // These names must match the ones given to Invoke; a skill added with another name would still
    // go off after a knock-down.
    for (const char* action : {"Grapple", "Rocket", "Push", "Burger", "RetractHook"}) CancelInvoke(action);
    isGrappling = false;
    // Drops the rope at once. RetractHook only clears isGrappling, and UpdateHook then reels the
    // hook in gradually.
    hookTravel = 0.0f;
    if (grappleLine) grappleLine->SetEnabled(false);
    if (hookObject) hookObject->SetActive(false);
}

// ---- interaction ----

void Player::UpdateInteraction() {
    GameManager* gm = gameManager.Get();
    game::PlayerInput* input = PlayerInput.Get();
    if (!gm || !input) return;
    const GameplayInput& frame = input->_input;

    if (frame.GClick) DropHeld();

    // Shared by the spray and the gun: holding the button means nothing without an extinguisher or
    // a mounted gun.
    shooting = frame.LeftClickHold && (hasExtinguisher || IsGunner());

    if (engine::ParticleSystem* spray = extinguisherParticle.Get()) {
        // The play state is checked on both paths, so the effect starts once when the button goes
        // down and is cleared once when it is released.
        if (hasExtinguisher && shooting) {
            if (!spray->IsEmitting()) spray->Play();
        } else if (spray->IsPlaying()) {
            StopAndClear(spray);
        }
    }

    // Reach in units depends on the tool, and passive 3 adds 1.5: with the extinguisher that makes
    // 6.5, with empty hands 4.5.
    float reach = hasExtinguisher ? 5.0f : (hasHammer ? 4.0f : 3.0f);
    if (HasPassive(3)) reach += 1.5f;

    InteractionPoint* target = nullptr;
    // A gunner has no interaction target, since the main button fires the gun instead.
    if (!IsGunner()) {
        engine::Transform* aim = cam ? cam->transform() : CameraHandle.Get();
        if (aim) target = FindInteraction(engine::Ray(aim->position(), aim->forward()), reach);
    }
    CurrentInteraction = target;

    if (engine::Label* prompt = gm->interactionText.Get()) {
        // GetPrompt writes straight into the label's text; an empty result hides the label, even
        // when there is a target.
        if (target) target->GetPrompt(this, prompt->text);
        else prompt->text.clear();
        prompt->gameObject()->SetActive(!prompt->text.empty());
    }
    if (engine::Image* sprite = gm->interactSprite.Get()) {
        bool ready = (target && target->CanInteract(this)) || IsGunner() || hasExtinguisher;
        sprite->color.a = ready ? 1.0f : 0.25f;
    }

    // Search, use, confiscate and the jump belong to the HUD's action button.
    if (FlightHud::HandleInput(this, frame)) return;

    // A fire reacts to the button being held, because it is sprayed; other targets need a fresh
    // click.
    bool trigger = frame.LeftClick || (target && target->Type == InteractableType::Fires && shooting);
    if (!trigger || !target || interactionCooldown > 0.0f || !target->CanInteract(this)) return;

    // Read before Interact runs, so the animation and cooldown fit the kind of point that was
    // aimed at.
    InteractableType type = target->Type;
    target->Interact();
    if (engine::Animator* animator = anim.Get()) {
        if (hasHammer && (type == InteractableType::Ice || type == InteractableType::HullHammerRepair))
            animator->Play("HammerArm", 1, 0.0f);
        else if (!hasHammer && !hasExtinguisher)
            animator->Play("Interact", 0, 0.0f);
    }
    // Limits a held spray to two interactions per second; a click can repeat after a quarter of a
    // second.
    interactionCooldown = type == InteractableType::Fires ? 0.5f : 0.25f;
}

InteractionPoint* Player::FindInteraction(const engine::Ray& ray, float distance) {
    InteractionPoint* found = nullptr;
    float best = distance;
    // The eye sits inside the player's own capsule: both probes leave the player's own layer out
    // rather than test against the capsule and skip the answer (unless the player shares the
    // default layer with the cabin's structure).
    const int ownLayer = gameObject()->layer() & 31;
    // Clears the bit of the player's own layer: for layer 8 that is the bit worth 256. The & 31
    // above keeps the shift within the 32 bits of the mask.
    const uint32_t mask = ownLayer == 0 ? Physics::AllLayers : Physics::AllLayers & ~(1u << ownLayer);
    // The eye's own probe only ever finds a burning fire: with none burning it is not made (the
    // ray below brings the physics world up to date all the same).
    const ScenarioManager* timeline = ScenarioManager::Instance;
    const int n = timeline && timeline->HasFires()
                      ? Physics::OverlapSphereNonAlloc(ray.origin, 0.001f, traversalOverlaps, mask, QTI::Collide)
                      : 0;
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = traversalOverlaps[static_cast<size_t>(i)];
        InteractionPoint* point = c ? c->GetComponentInParent<InteractionPoint>() : nullptr;
        if (!point || point->Type != InteractableType::Fires || point->CannotInteract()) continue;
        // Projects the centre of the fire's collider on the view direction. It must lie ahead and
        // nearer than the best so far; written as a negated test, the condition also rejects a
        // value that is not a number.
        Vec3 offset = c->bounds().center - ray.origin;
        float along = glm::dot(offset, ray.direction);
        if (!(along > 0.0f && along < best)) continue;
        float len = glm::length(offset);
        // The ratio is the cosine of the angle off the view axis, so 0.707 means within about 45
        // degrees. An offset of 1 ahead and 0.5 aside gives 0.89 and passes; 0.5 ahead and 1 aside
        // gives 0.45 and fails.
        if (len > 0.0f && along / len > 0.707f) {
            found = point;
            best = along;
        }
    }

    int hits = Physics::RaycastNonAlloc(ray, traversalHits, distance, mask, QTI::Collide);
    for (int i = 0; i < hits; ++i) {
        const engine::RaycastHit& hit = traversalHits[static_cast<size_t>(i)];
        if (!hit.collider) continue;
        if (hit.collider->GetComponentInParent<Player>() == this) continue;
        // The fire around the eye wins only if its centre is nearer than the first solid answer of
        // the ray.
        if (found && best < hit.distance) return found;
        InteractionPoint* point = hit.collider->GetComponentInParent<InteractionPoint>();
        // The first collider that is not the player's own ends the search, so a wall blocks the
        // points behind it and yields null.
        return point && point->CanTarget(this) ? point : nullptr;
    }
    return found;
}

// ---- skills ----

namespace {

// Remembers what a skill already acted on, in a fixed buffer (a sphere query yields at most as
// many colliders as its buffer holds).
template <class T, size_t N> struct SeenSet {
    std::array<const T*, N> items{};
    size_t count = 0;
    // True the first time an item is offered.
    bool Add(const T* item) {
        // Null is never new, so callers can offer the result of a failed lookup without a separate
        // test.
        if (!item) return false;
        for (size_t i = 0; i < count; ++i)
            if (items[i] == item) return false;
        // When the buffer is full the item still counts as new but is not remembered.
        if (count < N) items[count++] = item;
        return true;
    }
};

} // namespace

bool Player::SkillReady() const {
    GameManager* gm = GameManager::Instance;
    return gm && gm->GameStarted() && !gm->GameEnded() && !isRagdolled && skillCooldown <= 0.0f;
}

bool Player::TryUseSelectedSkill() {
    if (!SkillReady()) return false;
    return UseSkill(EquippedSkill::SelectedSkillIndex());
}

// Uses a skill as a reward, outside the normal cooldown: a running cooldown does not block it, and
// the one UseSkill starts is replaced by the earlier value. The remaining conditions are those of
// SkillReady.
bool Player::TryUseRewardSkill(int index) {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->GameStarted() || gm->GameEnded() || isRagdolled) return false;
    const float remembered = skillCooldown;
    const bool used = UseSkill(index);
    skillCooldown = remembered;
    return used;
}

bool Player::TryUseBurgerSkill() {
    if (!SkillReady() || EquippedSkill::SelectedSkillIndex() != PlayerSkillRules::Burger) return false;
    return UseBurgerSkill();
}

// Starts the cooldown and animation now and feeds half a second later. The state can change in
// between, so Burger checks the game again.
bool Player::UseBurgerSkill() {
    skillCooldown = PlayerSkillRules::Cooldown(PlayerSkillRules::Burger);
    PlayArmState(PlayerSkillRules::AnimatorState(PlayerSkillRules::Burger));
    Invoke("Burger", 0.5f, [this] { Burger(); });
    return true;
}

void Player::PlayArmState(const char* state) {
    if (engine::Animator* animator = anim.Get()) animator->Play(state, 0, 0.0f);
}

// Includes triggers, as interaction points may use them. The results sit in the shared
// skillOverlaps buffer and last only until the next call.
int Player::OverlapAround(Vec3 centre, float radius) {
    return Physics::OverlapSphereNonAlloc(centre, radius, skillOverlaps, Physics::AllLayers, QTI::Collide);
}

int Player::OverlapAhead(float ahead, float radius) {
    engine::Transform* self = transform();
    return OverlapAround(self->position() + self->forward() * ahead, radius);
}

bool Player::UseSkill(int index) {
    switch (index) {
    case PlayerSkillRules::Bucket: {
        skillCooldown = PlayerSkillRules::Cooldown(index);
        PlayArmState(PlayerSkillRules::AnimatorState(index));
        GameAudio::PlaySound("Splash");
        SeenSet<InteractionPoint, Player::SkillOverlapCapacity> fires;
        // A sphere of radius 5 centred 2.5 ahead covers from 2.5 behind the player to 7.5 in
        // front.
        const int n = OverlapAhead(2.5f, 5.0f);
        for (int i = 0; i < n; ++i) {
            engine::Collider* c = skillOverlaps[static_cast<size_t>(i)];
            InteractionPoint* point = c ? c->GetComponentInParent<InteractionPoint>() : nullptr;
            // One fire can own several colliders; the set makes sure it is put out once. Add comes
            // last, so other kinds of point take no slot.
            if (point && point->Type == InteractableType::Fires && fires.Add(point)) point->RPC_PutOffFiresAll();
        }
        return true;
    }
    case PlayerSkillRules::Burger:
        return UseBurgerSkill();
    case PlayerSkillRules::Push:
        skillCooldown = PlayerSkillRules::Cooldown(index);
        PlayArmState(PlayerSkillRules::AnimatorState(index));
        Invoke("Push", 0.1f, [this] { Push(); });
        return true;
    case PlayerSkillRules::Grapple: {
        engine::RaycastHit hit;
        // The target is checked before anything is spent, so a miss shows a notice and leaves the
        // cooldown untouched.
        if (!WeaponRaycast(PlayerSkillRules::GrappleRange, grappleLayer, hit)) {
            if (GameManager* gm = GameManager::Instance) gm->Notification(PlayerSkillRules::GrappleMissText, 1.0f);
            return false;
        }
        skillCooldown = PlayerSkillRules::Cooldown(index);
        // The anchor is fixed when the button is pressed, not when the hook flies 0.4 s later.
        // Retraction at 0.8 s leaves about 0.4 s of pull.
        grapplePoint = hit.point;
        PlayArmState(PlayerSkillRules::AnimatorState(index));
        Invoke("Grapple", 0.4f, [this] { Grapple(); });
        Invoke("RetractHook", 0.8f, [this] { RetractHook(); });
        return true;
    }
    case PlayerSkillRules::Rocket:
        skillCooldown = PlayerSkillRules::Cooldown(index);
        PlayArmState(PlayerSkillRules::AnimatorState(index));
        Invoke("Rocket", 0.6f, [this] { Rocket(); });
        return true;
    default:
        return false;
    }
}

// Aims from the camera if one is bound, then the camera handle, then the body. As in TraversalRay,
// the first hit outside the player is taken.
bool Player::WeaponRaycast(float distance, uint32_t mask, engine::RaycastHit& hit) {
    engine::Transform* aim = cam ? cam->transform() : (CameraHandle ? CameraHandle.Get() : transform());
    const int n = Physics::RaycastNonAlloc(aim->position(), aim->forward(), weaponHits, distance, mask, QTI::UseGlobal);
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& h = weaponHits[static_cast<size_t>(i)];
        if (!h.collider || IsOwnCollider(h.collider)) continue;
        hit = h;
        return true;
    }
    return false;
}

engine::Component* Player::SkillActor(engine::Collider* collider) {
    if (!collider) return nullptr;
    // A crew mate is looked for before a player, so a collider under both counts as the crew mate.
    if (Bot* bot = collider->GetComponentInParent<Bot>()) return bot;
    return collider->GetComponentInParent<Player>();
}

void Player::ApplySkillForce(engine::Component* actor, Vec3 origin, bool pull) {
    // Crew mates take the force once their bodies can tumble; a player is knocked down now.
    if (auto* player = dynamic_cast<Player*>(actor)) player->ReceivePush(origin, pull);
}

void Player::Burger() {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->GameStarted() || gm->GameEnded()) return;
    // Everyone near who wants food, or nothing, is fed; a passenger who wants a drink is not.
    const int n = OverlapAhead(1.5f, 3.0f);
    SeenSet<Passenger, Player::SkillOverlapCapacity> fed;
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = skillOverlaps[static_cast<size_t>(i)];
        InteractionPoint* point = c ? c->GetComponentInParent<InteractionPoint>() : nullptr;
        if (!point || point->Type != InteractableType::Passenger) continue;
        Passenger* who = point->p ? point->p.Get() : point->GetComponentInParent<Passenger>();
        if (who && who->Need != PassengerNeed::Drink && fed.Add(who)) who->CompleteFeeding();
    }
}

void Player::Push() {
    GameManager* gm = GameManager::Instance;
    // The delayed call tests the state again, as the game may have ended or the player fallen
    // since the button was pressed.
    if (!gm || gm->GameEnded() || isRagdolled) return;
    const Vec3 origin = transform()->position();
    const int n = OverlapAhead(1.5f, 4.0f);
    SeenSet<engine::Component, Player::SkillOverlapCapacity> actors;
    SeenSet<InteractionPoint, Player::SkillOverlapCapacity> points;
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = skillOverlaps[static_cast<size_t>(i)];
        if (!c) continue;
        engine::Component* actor = SkillActor(c);
        // One person has many colliders, and the set limits the force to one push each. The player
        // is left out by comparison, because the sphere also covers him.
        if (actor && actor != this && actors.Add(actor)) ApplySkillForce(actor, origin, false);
        InteractionPoint* point = c->GetComponentInParent<InteractionPoint>();
        if (point && (point->Type == InteractableType::Bag || point->Type == InteractableType::Passenger) &&
            points.Add(point))
            point->Interact();
    }
}

void Player::Grapple() {
    GameManager* gm = GameManager::Instance;
    if (!gm || gm->GameEnded() || isRagdolled) return;
    // Decides who moves: someone caught near the anchor is pulled to the player, otherwise the
    // player is pulled to the anchor by UpdateHook.
    pullingPlayer = false;
    isGrappling = true;
    const Vec3 origin = transform()->position();
    const int n = OverlapAround(grapplePoint, 3.0f);
    SeenSet<engine::Component, Player::SkillOverlapCapacity> actors;
    for (int i = 0; i < n; ++i) {
        engine::Component* actor = SkillActor(skillOverlaps[static_cast<size_t>(i)]);
        if (!actor || actor == this || !actors.Add(actor)) continue;
        pullingPlayer = true;
        ApplySkillForce(actor, origin, true);
    }
    // UpdateHook does not pull a seated player, so he leaves his seat first; when somebody else is
    // pulled he may stay seated.
    if (!pullingPlayer) StandUp();
}

void Player::RetractHook() { isGrappling = false; }

void Player::Rocket() {
    GameManager* gm = GameManager::Instance;
    if (!gm || gm->GameEnded() || isRagdolled) return;
    engine::Transform* aim = cam ? cam->transform() : (CameraHandle ? CameraHandle.Get() : transform());
    engine::RaycastHit hit;
    const bool struck = WeaponRaycast(PlayerSkillRules::RocketRange, grappleLayer | gm->enemylayer, hit);
    // On a miss the blast is still shown at a set distance along the view, but the return below
    // keeps it from harming anything.
    const Vec3 target = struck ? hit.point : aim->position() + aim->forward() * PlayerSkillRules::RocketMissDistance;
    if (engine::ParticleSystem* trail = rocket.Get()) {
        const Vec3 toward = target - trail->transform()->position();
        // A direction of almost zero length has no rotation to look along, so the trail then keeps
        // its present one.
        if (VecMath::SqrMagnitude(toward) > 0.0001f) trail->transform()->SetRotation(VecMath::LookRotation(toward));
        trail->Play();
    }
    if (engine::ParticleSystem* blast = explosion.Get()) {
        blast->transform()->SetPosition(target);
        blast->Play();
    }
    if (!struck) return;
    const int n = OverlapAround(target, 5.0f);
    SeenSet<AIHelicopter, Player::SkillOverlapCapacity> helicopters;
    SeenSet<engine::Component, Player::SkillOverlapCapacity> actors;
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = skillOverlaps[static_cast<size_t>(i)];
        if (!c) continue;
        if (AIHelicopter* h = c->GetComponentInParent<AIHelicopter>(); h && helicopters.Add(h)) h->RPC_Die();
        // The shooter is not left out here, unlike in Push, so a blast close by knocks him down as
        // well. The force starts from the impact point.
        if (engine::Component* actor = SkillActor(c); actor && actors.Add(actor)) ApplySkillForce(actor, target, false);
    }
}

void Player::UpdateHook() {
    engine::Transform* origin = grappleOrigin.Get();
    engine::GameObject* hook = hookObject.Get();
    engine::LineRenderer* rope = grappleLine.Get();
    if (!origin || !hook || !rope) return;
    const float dt = engine::Time::DeltaTime();
    // At 10 per second the hook needs a tenth of a second each way: with dt 0.02 it moves 0.2 of
    // the distance per frame, five frames in all.
    hookTravel = engine::Mathf::MoveTowards(hookTravel, isGrappling ? 1.0f : 0.0f, 10.0f * dt);
    const Vec3 from = origin->position();
    // Interpolates from the muzzle to the anchor, so a travel of 0.5 is halfway. The muzzle is
    // read anew each frame, which keeps the rope attached while the player moves.
    const Vec3 at = from + std::clamp(hookTravel, 0.0f, 1.0f) * (grapplePoint - from);
    const bool shown = hookTravel > 0.1f;
    if (hook->activeSelf() != shown) hook->SetActive(shown);
    if (rope->enabled() != shown) rope->SetEnabled(shown);
    hook->transform()->SetPosition(at);
    if (shown) {
        if (rope->positionCount() != 2) rope->SetPositionCount(2);
        rope->SetPosition(0, at);
        rope->SetPosition(1, from);
    }
    engine::Rigidbody* rb = RB.Get();
    // The body is pulled only while the hook is out and nobody else was caught; a seated or
    // tumbling player is not dragged.
    if (isGrappling && !pullingPlayer && !isSitting && !isRagdolled && rb) {
        Vec3 d = grapplePoint - transform()->position();
        const float len = glm::length(d);
        // Normalises by hand so that a player exactly at the anchor gets no force instead of a
        // division by zero.
        d = len <= 0.00001f ? Vec3(0.0f) : d / len;
        // Scales the impulse to the frame length: 1 at 60 frames per second, 2 at 30, so the pull
        // per second stays the same. The vertical share is half the horizontal one.
        const float k = dt * 60.0f;
        rb->AddForce(Vec3(20.0f * d.x * k, 10.0f * d.y * k, 20.0f * d.z * k), engine::ForceMode::Impulse);
    }
}

void Player::ShowCommunication(const char* message) {
    commsCooldown = PlayerSkillRules::CommsSeconds;
    if (engine::Label* label = commsText.Get()) label->text = message;
    if (engine::Animator* animator = commsAnim.Get()) animator->Play("PlayComm", 0, 0.0f);
}

void Player::UpdateSkillsAndChat(const GameplayInput& frame) {
    // Whether the skill was used does not matter here; a refused press simply has no effect.
    if (frame.RightClick) TryUseSelectedSkill();
    if (GameManager* gm = gameManager.Get())
        if (engine::Label* label = gm->skillCooldown.Get()) PlayerSkillRules::CooldownLabel(skillCooldown, label->text);
    // While a phrase is still on show, further chat keys are ignored, not queued.
    if (commsCooldown > 0.0f) return;
    if (const char* phrase = PlayerSkillRules::QuickChatPhrase(frame.A1, frame.A2, frame.A3)) ShowCommunication(phrase);
}

} // namespace game
