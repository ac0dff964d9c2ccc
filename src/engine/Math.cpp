/*
 * Implements the longer scalar, vector and rotation helpers on top of glm. Angles enter and leave
 * in degrees and are converted to radians just around the trigonometric calls. The functions keep
 * no state between calls except Euler, which remembers recent results in a table of its own for
 * each thread.
 */
#include "engine/Math.h"
#include <bit>
#include <cstdint>
#include <type_traits>

namespace engine {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed: with maxSpeed 10 and smoothTime 0.5 the spring is
    // pulled by at most 5 units. The target is then shifted to match, and the real one stays in
    // original for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True once the step has passed the target. Going from 0 to 10 with out at 10.2, both sides
    // are true, so the result becomes 10 and the velocity 0.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = dt > 0 ? (out - original) / dt : 0.0f;
    }
    return out;
}

Vec3 VecMath::SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 original = target;
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    Vec3 out = target + (change + temp) * e;
    // The vector form of the overshoot test: the step is too long when the way from target to
    // result points the same way as the way from start to target.
    if (glm::dot(original - current, out - original) > 0.0f) {
        out = original;
        velocity = dt > 0 ? (out - original) / dt : Vec3(0.0f);
    }
    return out;
}

float VecMath::Angle(Vec3 a, Vec3 b) {
    float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    float c = Mathf::Clamp(glm::dot(a, b) / d, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

namespace {

Quat ComputeEuler(float x, float y, float z) {
    Quat qx = glm::angleAxis(x * Mathf::Deg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(y * Mathf::Deg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(z * Mathf::Deg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

// Rigs set the same few poses frame after frame: the last rotation built for each of a few
// hundred angle triples is kept, found by the exact bits of the angles. Plain data, zero at start
// (used = 0), so the per-thread table needs no construction.
struct EulerSlot {
    uint32_t x, y, z, used;
    Quat q;
};
static_assert(std::is_trivially_default_constructible_v<Quat>);
constexpr uint32_t EulerSlots = 512;
thread_local EulerSlot eulerMemo[EulerSlots];

} // namespace

Quat VecMath::Euler(float x, float y, float z) {
    const uint32_t bx = std::bit_cast<uint32_t>(x), by = std::bit_cast<uint32_t>(y), bz = std::bit_cast<uint32_t>(z);
    const uint32_t h = (bx * 0x9E3779B1u) ^ (by * 0x85EBCA77u) ^ (bz * 0xC2B2AE3Du);
    // The mask keeps the low nine bits, which works only while EulerSlots is a power of two. Two
    // triples that share a slot just replace each other.
    EulerSlot& slot = eulerMemo[(h ^ (h >> 15)) & (EulerSlots - 1)];
    // The used flag matters for Euler(0, 0, 0): its bits equal those of an untouched slot, which
    // would otherwise return an all-zero quaternion.
    if (slot.used && slot.x == bx && slot.y == by && slot.z == bz) return slot.q;
    slot.x = bx;
    slot.y = by;
    slot.z = bz;
    slot.used = 1;
    slot.q = ComputeEuler(x, y, z);
    return slot.q;
}

Vec3 VecMath::EulerAngles(Quat q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    Mat4 m = glm::mat4_cast(glm::normalize(q));
    float sx = -m[2][1];
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 degrees either way, yaw and roll turn about the same axis and cannot be
    // told apart, so roll is set to 0 and yaw takes the whole turn.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) { return Mathf::Repeat(deg, 360.0f); };
    return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}

Quat VecMath::AngleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Normalized(axis));
}

Quat VecMath::LookRotation(Vec3 dir, Vec3 up) {
    Vec3 f = Normalized(dir);
    if (glm::dot(f, f) < 1e-10f) return Identity();
    Vec3 r = glm::cross(up, f);
    // When dir is parallel to up the cross product vanishes, so the x axis stands in for up, and
    // the z axis if dir lies along x too.
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(Vec3(1, 0, 0), f);
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float VecMath::Angle(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(glm::dot(a, b));
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quat VecMath::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    // Also keeps the division below away from zero. For 90 degrees apart and a limit of 30, the
    // slerp factor is 1/3.
    if (angle < 1e-4f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

} // namespace engine
