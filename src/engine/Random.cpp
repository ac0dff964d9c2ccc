#include "engine/Random.h"

namespace engine {

std::mt19937& Random::Engine() {
    static std::mt19937 generator(5489u);
    return generator;
}

void Random::InitState(uint32_t seed) { Engine().seed(seed); }

uint32_t Random::Next() { return static_cast<uint32_t>(Engine()()); }

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come up.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

int Random::Range(int a, int b) {
    if (a == b) return a;
    // A reversed range draws from (b, a], as the top stays excluded from the low side.
    int lo = a < b ? a : b + 1;
    int hi = a < b ? b - 1 : a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection sampling keeps the draw unbiased.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

Vec2 Random::InsideUnitCircle() {
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Vec3 Random::OnUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Quat Random::Rotation() {
    // Shoemake's method: uniform over the sphere of unit quaternions.
    float u1 = Value(), u2 = Range(0.0f, 2.0f * Mathf::PI), u3 = Range(0.0f, 2.0f * Mathf::PI);
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(Quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

Vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

} // namespace engine
