#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/physics/RaycastHit.h"
#include "game/flow/NetworkBehaviour.h"
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider;
class GameObject;
class Label;
class NavMeshAgent;
class NavMeshPath;
class ParticleSystem;
class Rigidbody;
class Scene;
class Transform;
} // namespace engine

namespace game {

class AIHelicopter;
class InteractionPoint;
class MachineGun;
class PlaneSteering;

// A computer-controlled crew mate. It walks in through the rear door, then each moment mans a
// door gun against a helicopter, flies the plane when nothing else needs doing, repairs hull
// panels, puts out fires, breaks wing ice (fetching the tool first), does what it passes (doors,
// passengers, fallen bags), pulls the departure lever when the player takes too long, or wanders.
// It walks on the navigation mesh with crowd avoidance, sweeping its own capsule against the
// cabin; its body turns physical only while it is knocked down, falls off or crashes.
class Bot : public NetworkBehaviour {
public:
    static constexpr const char* NameTagObject = "NameTag";
    static constexpr float AgentSpeed = 5.5f;
    static constexpr float AgentAcceleration = 10.0f;
    static constexpr float AgentStoppingDistance = 0.35f;
    static constexpr float AgentRadius = 0.35f;
    static constexpr int MinAvoidancePriority = 30;
    static constexpr int MaxAvoidancePriority = 70; // exclusive
    static constexpr float RepairInterval = 0.4f;
    static constexpr float ExtinguishInterval = 0.6f;
    static constexpr float KnockDownSeconds = 2.0f;
    static constexpr float TurbulenceKnockDownSeconds = 2.0f;
    static constexpr float GetUpStillSeconds = 1.5f;
    static constexpr float RespawnBelowHeight = -80.0f;
    static constexpr float BoardedDistance = 8.0f;
    // How far a knocked-down crew mate looks for floor when none lies within 3 m.
    static constexpr float WideRestoreRadius = 10.0f;
    static constexpr int MaxHits = 32;
    static constexpr int MaxThreats = 40;

    // ---- body and presentation ----
    engine::Ref<engine::Rigidbody> RB;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Vec3 sitPos{0.0f};
    std::vector<engine::Ref<engine::Rigidbody>> ragdoll;
    engine::Ref<engine::Rigidbody> spineRigidbody;
    engine::Ref<engine::GameObject> extinguisher, hammer;
    engine::Ref<engine::ParticleSystem> extinguisherParticle;
    engine::Ref<engine::Label> NameTag;
    std::vector<engine::Ref<engine::GameObject>> glasses;
    int SelectedGlassesIndex = -1;
    engine::Vec3 targetLookAt{0.0f};
    float followMultiplier = 15.0f;
    float moveSpeed = AgentSpeed;
    bool hasHammer = false, hasExtinguisher = false;
    bool shooting = false;
    bool isSitting = false, isRagdolled = false;
    float GroundSpeed = 0.0f;
    bool IsBoarded = false;
    // "开局未启动飞机时，人机接手启动的等待秒数；教程不触发。"
    float autoStartFlightDelay = 30.0f;
    float departureWaitTime = 0.0f;
    // Layers whose colliders are outside hazards the pilot steers away from.
    uint32_t threatLayers = 0;

    // ---- tasks ----
    engine::Ref<InteractionPoint> task;
    engine::Ref<InteractionPoint> nearbyTask;
    float nearbyTaskUntil = 0.0f;
    bool pickingUp = false;
    float thinkTimer = 0.0f, interactionTimer = 0.0f, nearbyTimer = 0.0f;
    float pauseUntil = 0.0f;

    // ---- locomotion ----
    engine::Vec3 previousPosition{0.0f};
    bool initialized = false;
    bool falling = false;
    engine::Vec3 cabinDestination{0.0f};
    float blockedTimer = 0.0f;
    float turbulenceTime = 0.0f, ragdollUntil = 0.0f;
    bool explosionWasActive = false;
    float pushedUntil = 0.0f;
    engine::Vec3 pushedFrom{0.0f};
    bool isPulled = false;
    uint32_t movementMask = 0;

    // ---- stations ----
    // "人机岗位行为": seconds between station decisions (at least 0.2).
    float stationDecisionInterval = 1.0f;
    float assistantSteeringStrength = 0.55f;
    float stationArrivalDistance = 1.25f;
    // "驾驶持续时间范围（秒）": "每次抵达驾驶位后持续驾驶的秒数范围；玩家接管或需要协助维修时会提前退出。"
    engine::Vec2 pilotShiftDuration{45.0f, 60.0f};
    // "敌人全部消失后，留在炮台座位观察的时间范围（秒）。"
    engine::Vec2 gunnerObservationDuration{3.0f, 5.0f};
    engine::Ref<PlaneSteering> stationPlane;
    engine::Ref<MachineGun> stationGun;
    engine::Ref<engine::Transform> stationGunSeat;
    engine::Vec3 stationStandingPosition{0.0f};
    bool seatedAtGun = false;
    float gunnerObservationRemaining = -1.0f;
    float nextStationEnemyScan = 0.0f;
    engine::Vec3 gunnerLookDirection{0.0f, 0.0f, 1.0f};
    engine::Ref<AIHelicopter> stationEnemy;
    bool stationArrived = false;
    float nextStationDecision = 0.0f, nextSteeringDecision = 0.0f, stationUntil = 0.0f;
    engine::Vec2 assistantInput{0.0f}, wantedAssistantInput{0.0f};

    Bot();
    ~Bot() override;

    const std::string& DisplayName() const { return displayName; }
    void SetDisplayName(const std::string& name);
    void RandomizeGlasses();

    bool CanStartFlight() const;
    bool IsPiloting() const;
    bool IsGunning() const;
    bool SeekingStation() const;
    bool IsCrashing() const { return crashing; }
    bool AgentReady() const;
    // What the crew mate is doing, in a word (for the demo and the state dump).
    const char* Activity() const;
    const char* ToolName() const;

    // ---- movement ----
    bool SetDestination(engine::Vec3 position, float sampleRadius);
    bool PlaceOnNavMesh(engine::Vec3 position, float radius);
    void StopMoving();
    void TurnTowards(engine::Vec3 direction);
    void PlayInteraction(const char* state, int layer);
    void UpdateEquipment();

    // ---- tasks ----
    bool IsClaimedByOtherBot(const InteractionPoint* point) const;
    static bool SameTask(const InteractionPoint* a, const InteractionPoint* b);
    bool GoToTask(InteractionPoint* point);
    bool ChooseTask();
    void RandomPatrol();
    bool TryChooseDepartureTask();
    void CheckNearby();

    // ---- stations ----
    bool UpdateStationBehavior();
    void ReleaseStation();
    AIHelicopter* FindStationEnemy(MachineGun* gun);
    bool TryTakeGun();
    bool UpdateGunnerEngagement();
    engine::Vec2 ChooseAssistantInput();

    // ---- body ----
    bool HasEnteredCabin() const;
    bool HasGroundSupport();
    void ApplyNavigationMovement();
    float ClearMoveDistance(engine::Vec3 origin, engine::Vec3 delta, engine::Vec3& wallNormal);
    bool UpdateScenario();
    void SetRagdoll();
    // Gets up on the floor within 3 m of position; false when there is none (or no agent).
    bool RestoreAt(engine::Vec3 position);
    bool RestoreAt(engine::Vec3 position, float radius);
    void RestoreBody(engine::Vec3 position);
    void FollowSpine();
    void ReceiveSkillForce(engine::Vec3 origin, bool pull);
    void BeginCrash();
    void Revive(engine::Vec3 position);

    void Awake() override;
    void Spawned() override;
    void Update() override;
    void FixedUpdateNetwork() override;
    void Render() override;
    void OnEnable() override;
    void OnDisable() override;
    // The crew mates that are active and enabled, in the order they were enabled.
    static const std::vector<Bot*>& ActiveCrew() { return activeCrew; }

private:
    void FinishFrame();
    void UpdateBoarding();
    void WalkToCabin();
    void ReplanBoarding();
    void ExecuteTask();
    void DropTask();
    void CrashPose();
    bool PartOfCrew(const engine::Collider* c) const;
    void SetLayerOneWeight();
    void CollectGunPoints();

    std::string displayName = "玩家2";
    bool crashing = false;
    bool polaroidAsked = false;
    bool boardingRamp = false;
    engine::Ref<engine::Collider> rampCollider;
    engine::Ref<engine::Transform> planeModel;
    bool returningToRampApproach = false;
    float boardingRetryAt = 0.0f;
    bool gunPointsCollected = false;
    std::unique_ptr<engine::NavMeshPath> route;
    std::array<engine::RaycastHit, MaxHits> movementHits{};
    std::array<engine::Collider*, MaxThreats> stationThreats{};
    std::array<engine::Collider*, MaxHits> nearbyColliders{};
    std::vector<InteractionPoint*> candidates;
    std::vector<InteractionPoint*> stationGunPoints;
    std::vector<AIHelicopter*> stationEnemies;
    // What the last search of the scene for helicopters was made in and after.
    const engine::Scene* stationEnemiesScene = nullptr;
    uint64_t stationEnemiesChanges = 0;
    std::vector<InteractionPoint*> allPoints;
    static inline std::vector<Bot*> activeCrew;
};

} // namespace game
