#pragma once
#include "engine/Math.h"

namespace game {

// The walking, step, push and knock-down rules of the player character, free of any scene.
class PlayerMovementRules {
public:
    static constexpr float RunnerFactor = 1.3f;
    static constexpr float WalkableNormalY = 0.55f;
    static constexpr float StepRayLift = 0.08f;
    static constexpr float StepRayReachExtra = 0.18f;
    static constexpr float StepProbeAbove = 0.05f;
    static constexpr float StepRiseMargin = 0.025f;
    // How far a resting foot may sink into the floor contact and still measure a step exactly.
    static constexpr float HeightTolerance = 0.005f;
    static constexpr float ImpactSeconds = 2.0f;
    static constexpr float PushSeconds = 1.5f;
    static constexpr float GroundedPassiveFactor = 1.4f;
    static constexpr float StandUpSeconds = 0.4f;
    static constexpr float CrashPitchLimit = 20.0f;
    // After a jump, no second jump and no ground following for this long.
    static constexpr float JumpLockSeconds = 0.2f;

    // Move input (x sideways, y forwards) turned into the horizontal plane by a yaw in degrees.
    static engine::Vec3 WishDirection(engine::Vec2 move, float yawDegrees);
    // Walking target speed: the base speed, × 1.3 with the Runner passive.
    static float TargetSpeed(float moveSpeed, bool runner);
    // Acceleration-mode force that steers the velocity v towards speed × dir. Following the ground
    // (on a surface it may walk), the vertical velocity is steered too, so the walker keeps to a
    // slope instead of being driven off it; otherwise only the horizontal velocity is.
    static engine::Vec3 WalkAcceleration(engine::Vec3 wishDirection, float speed, engine::Vec3 velocity,
                                         bool followGround);
    // The velocity with its horizontal part cut back to moveSpeed when faster (vertical kept).
    static engine::Vec3 SpeedCut(engine::Vec3 velocity, float moveSpeed);

    // What the three step rays found.
    struct StepProbe {
        bool lowHit = false;
        float lowNormalY = 0.0f;
        bool highHit = false;
        bool downHit = false;
        float downNormalY = 0.0f;
        float downPointY = 0.0f;
    };
    // How far to rise onto the step, or a value ≤ 0 when the step is not climbed. The step's rise
    // above the foot is compared with stepHeight; the returned rise carries the small lift margin.
    static float StepRise(const StepProbe& probe, float footY, float stepHeight);

    // Push or pull impulse for one physics step.
    static engine::Vec3 PushImpulse(engine::Vec3 position, engine::Vec3 origin, bool pull, float stepTime);
    // Knock-down seconds of a strike, shortened by the Grounded passive.
    static float ImpactDuration(bool grounded);
    static float PushDuration(bool grounded);
    // Whether a move input stands the character up from a chair after seconds of sitting.
    static bool StandsUpFromChair(engine::Vec2 move, float secondsSeated);
    // Crash view: pitch wrapped and kept within ±20°, yaw kept, no roll.
    static engine::Vec3 CrashViewAngles(engine::Vec3 eulerAngles);
    // Velocity that drags a ragdoll spine back under the body, or none when close enough.
    static bool SpineFollowVelocity(engine::Vec3 bodyPosition, engine::Vec3 spinePosition, float maxSpeed,
                                    engine::Vec3& velocity);
};

} // namespace game
