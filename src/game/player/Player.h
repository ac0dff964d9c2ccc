#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"
#include "game/flow/NetworkBehaviour.h"
#include "game/player/GameplayInput.h"
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Camera;
class CapsuleCollider;
class Collider;
class Label;
class LineRenderer;
class ParticleSystem;
class Rigidbody;
} // namespace engine

namespace game {

class GameManager;
class InteractionPoint;
class MachineGun;
class PlayerInput;

// The crew member the user controls: a first-person capsule on a rigid body that walks, jumps,
// climbs small steps, sits on chairs and gun mounts, is knocked over by impacts and pushes, and
// tumbles when the plane crashes. Its hands act on interaction points and carry the tools.
class Player : public NetworkBehaviour {
public:
    // The speech bubble's label (with its animator) in the scene.
    static constexpr const char* CommsTextName = "CommsText";

    Player();
    ~Player() override;

    // Name label over the head; hidden at creation.
    engine::Ref<engine::Label> NameTag;
    engine::Ref<engine::Rigidbody> RB;
    engine::Ref<engine::CapsuleCollider> capsuleCollider;
    engine::Ref<game::PlayerInput> PlayerInput;
    engine::Ref<engine::Animator> anim;
    // Rotated to the look direction (pitch and yaw).
    engine::Ref<engine::Transform> CameraPivot;
    // The point the camera follows.
    engine::Ref<engine::Transform> CameraHandle;
    // The scene's camera holder, moved onto CameraHandle each late frame.
    engine::Ref<engine::Transform> camHolder;
    engine::Ref<engine::Camera> cam;
    // The head; shrunk to zero scale while playing so the first-person camera does not see it.
    engine::Ref<engine::GameObject> headScale;
    engine::Ref<engine::GameObject> extinguisher;
    engine::Ref<engine::GameObject> hammer;
    engine::Ref<engine::ParticleSystem> extinguisherParticle;
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Label> commsText;
    engine::Ref<engine::Animator> commsAnim;
    // Where the body is held while sitting.
    engine::Vec3 sitPos{0.0f};
    std::vector<engine::Ref<engine::GameObject>> glasses;
    float interactionCooldown = 0.0f;
    float skillCooldown = 0.0f;
    engine::Ref<engine::GameObject> hookObject;
    engine::Ref<engine::Transform> grappleOrigin;
    engine::Ref<engine::LineRenderer> grappleLine;
    // What the grapple can hit (layers 0 and 6).
    uint32_t grappleLayer = 65;
    engine::Ref<engine::ParticleSystem> rocket;
    engine::Ref<engine::ParticleSystem> explosion;
    bool isGrappling = false;
    engine::Vec3 grapplePoint{0.0f};
    float hookTravel = 0.0f;
    bool pullingPlayer = false;
    // Game time when the current push or pull force ends.
    float pushedUntil = 0.0f;
    engine::Vec3 pushedFrom{0.0f};
    // True: the force pulls towards pushedFrom; false: it pushes away.
    bool isPulled = false;
    float moveSpeed = 7.0f;
    float jumpForce = 10.0f;
    // Game time before which no new jump starts: the ground test still touches the floor for a
    // moment after lift-off, and a second press then must not add a second impulse.
    float jumpLockUntil = 0.0f;
    float groundDrag = 5.0f;
    float airDrag = 1.0f;
    // Ground layers; empty means the game controller's groundLayer.
    uint32_t groundLayer = 0;
    // Highest step climbed automatically, in metres.
    float stepHeight = 0.35f;
    // Reused result buffers of the step rays and the step clearance test.
    std::array<engine::RaycastHit, 16> traversalHits{};
    std::array<engine::Collider*, 16> traversalOverlaps{};
    // Every layer that collides with the character's own layer.
    uint32_t traversalMask = 0xFFFFFFFFu;
    bool isGrounded = false;
    bool wasFlightActive = false;
    float commsCooldown = 0.0f;
    float seatedAt = 0.0f;
    engine::Vec3 previousPosition{0.0f};
    engine::Ref<MachineGun> attachedGun;
    engine::Vec3 renderedVelocity{0.0f};
    // The item hand ("hand.R", else "forearm.R").
    engine::Ref<engine::Transform> rightHand;
    bool hasHammer = false;
    bool hasExtinguisher = false;
    bool shooting = false;
    bool isSitting = false;
    bool isRagdolled = false;
    // Every rigid body under the character except RB, in hierarchy order.
    std::vector<engine::Ref<engine::Rigidbody>> impactBones;
    engine::Ref<engine::Rigidbody> impactSpine;
    // Game time when the current knock-down ends.
    float impactUntil = 0.0f;
    bool crashing = false;
    engine::Vec3 visibleHeadScale{1.0f};
    engine::Quat crashViewRotation{1, 0, 0, 0};
    // Rigid-body constraint flags restored after a ragdoll.
    engine::RigidbodyConstraints normalConstraints = engine::RigidbodyConstraints::None;
    // Authored range 0.1 to 1 s.
    float crashCameraSmoothTime = 0.35f;
    // Authored minimum 1 m/s.
    float crashCameraMaxSpeed = 20.0f;
    engine::Vec3 crashCameraStartPosition{0.0f};
    engine::Vec3 crashBodyStartPosition{0.0f};
    engine::Vec3 crashCameraVelocity{0.0f};
    // How far below the camera handle the view still is after a step was climbed; it eases back
    // to 0 so a step lifts the view smoothly instead of in one frame.
    float stepViewOffset = 0.0f;
    // Eye heights above the body's origin: standing (the camera pivot's authored height, taken at
    // creation) and seated on a chair; the view eases between them as the character sits or stands.
    float standingEyeHeight = 1.62f;
    float seatedEyeHeight = 1.15f;
    float eyeHeight = 1.62f;
    engine::Ref<InteractionPoint> CurrentInteraction;
    // Reused result buffers of the skills' sphere queries and aimed rays. A 5 m sphere in the
    // cabin holds about a hundred colliders.
    static constexpr size_t SkillOverlapCapacity = 512;
    std::array<engine::Collider*, SkillOverlapCapacity> skillOverlaps{};
    std::array<engine::RaycastHit, 32> weaponHits{};

    // ---- read-only properties ----
    bool IsGunner() const;
    MachineGun* CurrentMachineGun() const;
    bool IsGrounded() const { return isGrounded; }
    // Horizontal speed of the displayed velocity (footsteps).
    float GroundSpeed() const;
    engine::Transform* ItemHand() const;
    engine::Vec3 ItemGrip() const;
    // This is the local player and the cabin-action ledger holds an item.
    bool IsHoldingItem() const;

    // Whether a shop passive (0 Runner, 1 Navigator, 2 Grounded, 3 Mechanic) is in force, as the
    // shop answers (false without one). passiveSource, when set, answers instead (tests, tutorial).
    static bool HasPassive(int index);
    static inline std::function<bool(int)> passiveSource;

    // ---- operations other parts call ----
    // Stores the scene camera and its holder; looks at pitch 0 and the character's current yaw.
    void BindCamera(engine::Camera* camera, engine::Transform* holder);
    void Sit(engine::Vec3 position, MachineGun* gun);
    void StandUp();
    // Knock-down by a strike on the plane.
    void ApplyImpact(engine::Vec3 impulse);
    // Knocks every bag in the scene off its rack.
    static void ExplosionForceToAll(engine::Vec3 force);
    // Knock-down with a force away from (or, pulled, towards) origin.
    void ReceivePush(engine::Vec3 origin, bool pull);
    // Crash ragdoll and crash camera; acts once.
    void BeginCrash();
    void Revive();
    void Respawn();
    // Freezes the body for the end photo and shows the head again.
    void PrepareEndPhoto();
    void BeginImpactRagdoll(float duration);
    void RestoreImpactAnimation();
    // Drags the ragdoll spine after the body once the flight has ended.
    void FollowImpactSpine();

    // ---- tools ----
    // Takes the hammer (true) or the extinguisher (false); refused while holding a cabin item.
    void EquipTool(bool equipHammer);
    void DropTools();
    // Lets go of what is in hand (the drop key and the drop button).
    void DropHeld();
    // Arm-carry layer weight and pose for the tool or cabin item in hand.
    void RefreshItemPose();
    // Cancels pending grapple, rocket, push and burger steps and hides the hook.
    void CancelWeaponActions();

    // ---- skills and quick chat ----
    // A flight runs, the character is on its feet and the cooldown has run out.
    bool SkillReady() const;
    // Fires the equipped skill when it is ready (the secondary button is held).
    bool TryUseSelectedSkill();
    // Starts skill `index` (shop index 0 … 4); false for another index or a grapple that misses.
    bool UseSkill(int index);
    // A one-off skill use granted by the match rewards: the cooldown neither blocks it nor changes.
    bool TryUseRewardSkill(int index);
    bool UseBurgerSkill();
    bool TryUseBurgerSkill();
    // The skills' delayed steps.
    void Push();
    void Grapple();
    void RetractHook();
    void Rocket();
    void Burger();
    // Nearest hit along the view within distance on mask that is not part of this character.
    bool WeaponRaycast(float distance, uint32_t mask, engine::RaycastHit& hit);
    // The crew member a collider belongs to (a crew mate, else a player), or null.
    static engine::Component* SkillActor(engine::Collider* collider);
    void ApplySkillForce(engine::Component* actor, engine::Vec3 origin, bool pull);
    // Shows a quick-chat phrase in the speech bubble.
    void ShowCommunication(const char* message);
    // Flies the hook out and back, draws its rope and pulls the character to a hooked wall.
    void UpdateHook();

    // ---- interaction ----
    // Targets the point in front of the camera, shows its prompt and acts on it.
    void UpdateInteraction();
    InteractionPoint* FindInteraction(const engine::Ray& ray, float distance);

    // Climbs a small step in the direction of movement, if there is one.
    void TryStepUp(engine::Vec3 movement);

    int ExecutionOrder() const override { return 100; }
    void Awake() override;
    void Spawned() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void ResolveReferences();
    // Nearest hit along a ray against traversalMask (or mask) that is not part of this character.
    bool TraversalRay(engine::Vec3 origin, engine::Vec3 direction, float distance, engine::RaycastHit& hit);
    bool TraversalRay(engine::Vec3 origin, engine::Vec3 direction, float distance, uint32_t mask,
                      engine::RaycastHit& hit);
    // The crash path of the frame runs only after a crash, not between an escape and its photo.
    bool Crashed() const;
    uint32_t GroundMask() const;
    void StopSpray();
    // The skills' sphere query ahead of the body (or round a point) into skillOverlaps.
    int OverlapAhead(float ahead, float radius);
    int OverlapAround(engine::Vec3 centre, float radius);
    void PlayArmState(const char* state);
    void UpdateSkillsAndChat(const GameplayInput& frame);
    // Whether the collider belongs to this character's own hierarchy.
    bool IsOwnCollider(const engine::Collider* collider) const;

    bool awakeDone = false;
};

} // namespace game
