#pragma once
#include "engine/Math.h"
#include <cstdint>
#include <random>

namespace engine {

// The one shared generator of the game. Float ranges include both ends; int ranges exclude the
// top, and an empty int range [a, a) answers a.
class Random {
public:
    static void InitState(uint32_t seed);
    // The generator's whole state, to put back after work that must not disturb the sequence.
    using State = std::mt19937;
    static State GetState() { return Engine(); }
    static void SetState(const State& state) { Engine() = state; }
    // Uniform in [0, 1].
    static float Value();
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);
    static Vec2 InsideUnitCircle();
    static Vec3 InsideUnitSphere();
    static Vec3 OnUnitSphere();
    // A uniformly random orientation.
    static Quat Rotation();

private:
    static uint32_t Next();
    static std::mt19937& Engine();
};

} // namespace engine
