#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <algorithm>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Scalar helpers with the meanings the game rules assume (angles in degrees).
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
    static float MoveTowards(float cur, float target, float maxDelta) {
        if (std::fabs(target - cur) <= maxDelta) return target;
        return cur + (target > cur ? maxDelta : -maxDelta);
    }
    // Wraps t into [0, length).
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
    }
    // Critically damped spring towards target; velocity is the caller's state.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float dt);
};

// Vector and rotation helpers.
struct VecMath {
    static constexpr Vec3 Up{0, 1, 0};
    static constexpr Vec3 Forward{0, 0, 1};
    static constexpr Vec3 Right{1, 0, 0};

    static float Magnitude(Vec3 v) { return glm::length(v); }
    static float SqrMagnitude(Vec3 v) { return glm::dot(v, v); }
    static Vec3 Normalized(Vec3 v) {
        float m = glm::length(v);
        return m > 1e-5f ? v / m : Vec3(0.0f);
    }
    static Vec3 ClampMagnitude(Vec3 v, float maxLength) {
        float m = glm::length(v);
        return m > maxLength && m > 0 ? v * (maxLength / m) : v;
    }
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
        float n2 = glm::dot(normal, normal);
        return n2 < 1e-12f ? v : v - normal * (glm::dot(v, normal) / n2);
    }
    static Vec3 MoveTowards(Vec3 cur, Vec3 target, float maxDelta) {
        Vec3 d = target - cur;
        float m = glm::length(d);
        return (m <= maxDelta || m == 0.0f) ? target : cur + d / m * maxDelta;
    }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float dt);
    // Unsigned angle in degrees between two directions.
    static float Angle(Vec3 a, Vec3 b);

    // Rotation from Euler angles in degrees, applied z, then x, then y (yaw outermost).
    static Quat Euler(float x, float y, float z);
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in degrees (each in [0, 360)) of a rotation built by Euler().
    static Vec3 EulerAngles(Quat q);
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Rotation whose forward (+z) looks along dir with the given up.
    static Quat LookRotation(Vec3 dir, Vec3 up = Up);
    static Quat Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    static float Angle(Quat a, Quat b);
    static Quat Identity() { return Quat(1, 0, 0, 0); }
};

} // namespace engine
