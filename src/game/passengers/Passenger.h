#pragma once
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/cabin/CabinPassenger.h"
#include "game/flight/PassengerNeed.h"
#include "game/passengers/PassengerReaction.h"
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
class MeshRenderer;
class Transform;
} // namespace engine

namespace game {

// A seated passenger: asks for food and drink, eats what it is handed, reacts to pranks, panics
// at a hull breach next to its seat and is calmed down step by step until its belt is fastened.
// On top of its animation it bends its own bones to act its mood out (the expression pose).
class Passenger : public CabinPassenger {
public:
    using Reaction = PassengerReaction;

    // One bone the expression pose bends, with the local pose it had before.
    struct PosePart {
        engine::Ref<engine::Transform> bone;
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Vec3 scale{1.0f};
        bool applied = false;

        // Records the local pose, then turns by Euler angles (degrees) and scales by multiplier.
        void Apply(engine::Vec3 angles, engine::Vec3 multiplier);
        // Records the local pose, then turns the world rotation by yaw about up, pitch about
        // right and roll about forward.
        void ApplyInFrame(engine::Vec3 angles, engine::Vec3 right, engine::Vec3 up, engine::Vec3 forward);
        // Puts the recorded local pose back.
        void Restore();
    };

    // ---- mood and belt ----
    bool SeatbeltOn = false;
    bool IsDistressed = false;
    bool IsPanicked = false;
    // Yaw (degrees) the passenger turns to.
    float TargetYRotation = 0.0f;
    engine::Ref<engine::GameObject> seatBelt;
    float moveSpeed = 3.0f;
    float rotationSpeed = 5.0f;
    engine::Vec3 seatPosition{0.0f};
    engine::Quat seatRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Where a panic run may lead: x range of the aisle in world coordinates.
    float panicMinX = 3.1f;
    float panicMaxX = 6.3f;
    engine::Ref<engine::Animator> animator;

    // ---- timers (game time) ----
    float eatingDuration = 3.0f;
    float reactionDuration = 4.0f;
    float eatingTimer = 0.0f;
    float demandAt = 0.0f;
    float prankUntil = 0.0f;
    float reactionStartedAt = 0.0f;
    float spiderLaughAt = 0.0f;
    bool reactionHadPanic = false;
    bool reactionHadDistress = false;
    bool reactionComplaint = false;
    engine::Vec3 reactionMoveTo{0.0f};
    float reactionRotation = 0.0f;
    Reaction CurrentReaction = Reaction::None;
    engine::Ref<engine::GameObject> ReceivedFoodModel;
    std::string ReceivedFoodName;
    float AttentionUntil = 0.0f;

    // ---- request ----
    bool WantsFood = false;
    PassengerNeed Need = PassengerNeed::None;
    // Raised with the need that an open request was satisfied with.
    engine::Event<PassengerNeed> DemandSatisfied;
    engine::Vec3 CurrentMoveTo{0.0f};

    // ---- body ----
    engine::Ref<engine::Transform> leftStandingFoot, rightStandingFoot;
    PosePart headPose, chestPose, leftArmPose, rightArmPose, leftForearmPose, rightForearmPose, leftShoulderPose,
        rightShoulderPose;
    std::vector<PosePart> eyes, brows;
    engine::Ref<engine::GameObject> legacyBurger;
    std::vector<engine::Ref<engine::MeshRenderer>> legacyFoodRenderers;
    float attentionYaw = 0.0f;
    float standingFootClearance = 0.08f;
    std::vector<std::shared_ptr<engine::AudioClip>> reactionVoices;
    std::shared_ptr<engine::AudioClip> eatingDrinkingClip;
    float voiceVolume = 1.0f;
    engine::Ref<engine::AudioSource> passengerAudio;

    // ---- derived ----
    bool IsEating() const { return eatingTimer > 0.0f; }
    bool IsLaughing() const { return CurrentReaction == Reaction::Laughing; }
    bool IsFrowning() const { return CurrentReaction == Reaction::Frowning; }
    bool HasReaction() const { return CurrentReaction != Reaction::None; }
    // A reaction runs that did not begin in panic.
    bool IsSeatedReaction() const { return HasReaction() && !reactionHadPanic; }
    bool CanRequestNeed() const override;
    bool NeedsCalming() const;
    // Panicking and not pinned to the seat by a reaction that began calm: the passenger runs.
    bool IsWandering() const;

    // ---- the cabin's calls ----
    void BeginFlightDemand(int order);
    bool RequestNeed(PassengerNeed need) override;
    bool RequestFood() { return RequestNeed(PassengerNeed::Food); }
    bool CanAcceptFood(const FlightItem* item) const;
    bool ReceiveFood(FlightItem* item, engine::GameObject* model) override;
    void CompleteFeeding();
    void RPC_Feed();
    void StartPrank(std::string_view item) override;
    void CalmDown();
    void RPC_HullBreach();
    void RecoverAfterCrash();
    void InterruptEating();
    void SetSeatbelt(bool value);
    void SetRandomRotation();
    void SetNewRandomMoveTo();
    void ReturnToSeat();
    void EndReaction(bool restoreMood);
    // Writes the animation flags and shows the belt.
    void UpdateVisuals();

    // ---- body ----
    void RestoreExpressionPose();
    void ApplyExpressionPose();
    void GroundStandingPassenger();
    void PlayPassengerClip(const std::shared_ptr<engine::AudioClip>& clip, bool loop);
    void PlayReactionVoice();
    void StopEatingAudio();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Finds the animator, the bones, eyes, brows and the built-in food node.
    void FindBody();
    // Stops eating: timer 0, eating sound stopped, food model destroyed.
    void StopEating();
    // Puts back the mood recorded when the reaction began.
    void RestoreMood();
    void MoveTowardsTarget(float dt);
    void ShowBuiltInFood();
    static float Now();

    // The mood flags' places in the animator they were looked up in (by its id, and while it has
    // as many parameters), so that the flags written every frame are not looked up by name.
    enum MoodParam { PanicParam, StressParam, EatingParam, FoodDemandParam, LaughParam, FrownParam, StartledParam, MoodParamCount };
    int64_t moodParamsOf = 0;
    int moodParamsSeen = -1;
    std::array<int, MoodParamCount> moodParams{};
    // Some bone of the expression pose is bent and has a pose to put back.
    bool poseApplied = false;

    // Passengers found near a loud prank; reused.
    static inline std::vector<Passenger*> nearby;
};

} // namespace game
