#include "game/player/PlayerMovementRules.h"
#include "game/player/PlayerInputRules.h"
#include <cmath>

namespace game {

using engine::Vec2;
using engine::Vec3;

Vec3 PlayerMovementRules::WishDirection(Vec2 move, float yawDegrees) {
    float r = yawDegrees * engine::Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    // A yaw about +y maps local (x, 0, z) to (x c + z s, 0, −x s + z c).
    return Vec3(move.x * c + move.y * s, 0.0f, -move.x * s + move.y * c);
}

float PlayerMovementRules::TargetSpeed(float moveSpeed, bool runner) {
    return runner ? moveSpeed * RunnerFactor : moveSpeed;
}

Vec3 PlayerMovementRules::WalkAcceleration(Vec3 wishDirection, float speed, Vec3 velocity, bool followGround) {
    Vec3 dir = engine::VecMath::Normalized(wishDirection);
    // A push of speed × dir.y alone, whatever the body's vertical speed, keeps accelerating the
    // walker up a slope until it leaves the surface; steering the vertical speed does not.
    const float up = followGround ? (speed * dir.y - velocity.y) * 10.0f : 0.0f;
    return Vec3((speed * dir.x - velocity.x) * 10.0f, up, (speed * dir.z - velocity.z) * 10.0f);
}

Vec3 PlayerMovementRules::SpeedCut(Vec3 velocity, float moveSpeed) {
    float sq = velocity.x * velocity.x + velocity.z * velocity.z;
    if (sq <= moveSpeed * moveSpeed || sq <= 0.0f) return velocity;
    float k = moveSpeed / std::sqrt(sq);
    return Vec3(velocity.x * k, velocity.y, velocity.z * k);
}

float PlayerMovementRules::StepRise(const StepProbe& probe, float footY, float stepHeight) {
    if (!probe.lowHit || probe.lowNormalY > WalkableNormalY) return 0.0f;
    if (probe.highHit) return 0.0f;
    if (!probe.downHit || probe.downNormalY < WalkableNormalY) return 0.0f;
    // The step's own height decides; the margin only lifts the body clear of the edge, so a step
    // exactly stepHeight tall is still climbed (also by a foot resting a hair deep in the floor).
    float height = probe.downPointY - footY;
    if (height <= 0.0f || height > stepHeight + HeightTolerance) return 0.0f;
    return height + StepRiseMargin;
}

Vec3 PlayerMovementRules::PushImpulse(Vec3 position, Vec3 origin, bool pull, float stepTime) {
    Vec3 d = engine::VecMath::Normalized(pull ? origin - position : position - origin);
    float k = stepTime * 60.0f;
    return Vec3(2.0f * d.x * k, (2.0f / 3.0f) * d.y * k, 2.0f * d.z * k);
}

float PlayerMovementRules::ImpactDuration(bool grounded) {
    return grounded ? ImpactSeconds / GroundedPassiveFactor : ImpactSeconds;
}

float PlayerMovementRules::PushDuration(bool grounded) {
    return grounded ? PushSeconds / GroundedPassiveFactor : PushSeconds;
}

bool PlayerMovementRules::StandsUpFromChair(Vec2 move, float secondsSeated) {
    return glm::dot(move, move) > 0.25f && secondsSeated > StandUpSeconds;
}

Vec3 PlayerMovementRules::CrashViewAngles(Vec3 eulerAngles) {
    float pitch = engine::Mathf::Clamp(PlayerInputRules::WrapAngle(eulerAngles.x), -CrashPitchLimit, CrashPitchLimit);
    return Vec3(pitch, eulerAngles.y, 0.0f);
}

bool PlayerMovementRules::SpineFollowVelocity(Vec3 bodyPosition, Vec3 spinePosition, float maxSpeed, Vec3& velocity) {
    Vec3 d = bodyPosition + Vec3(0.0f, 1.0f, 0.0f) - spinePosition;
    if (glm::length(d) <= 0.5f) return false;
    velocity = d * 15.0f;
    if (maxSpeed > 0.0f) velocity = engine::VecMath::ClampMagnitude(velocity, maxSpeed);
    return true;
}

} // namespace game
