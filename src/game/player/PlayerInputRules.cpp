/*
 * Brings angles, move input and sensitivities into their allowed ranges by arithmetic alone,
 * keeping no state.
 */
#include "game/player/PlayerInputRules.h"
#include <cmath>

namespace game {

float PlayerInputRules::WrapAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    float a = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -190 stays -190 here and becomes 170.
    if (a < 0.0f) a += 360.0f;
    if (a > 180.0f) a -= 360.0f;
    return a;
}

engine::Vec2 PlayerInputRules::ClampMove(engine::Vec2 move) {
    float sq = glm::dot(move, move);
    if (sq > 1.0f) move /= std::sqrt(sq);
    return move;
}

float PlayerInputRules::NormalizeSensitivity(float value) {
    if (!std::isfinite(value)) return DefaultSensitivity;
    const float v = engine::Mathf::Clamp(value, MinSensitivity, MaxSensitivity);
    const float down = std::floor(v);
    const float rest = v - down;
    if (rest < 0.5f) return down;
    if (rest > 0.5f) return down + 1.0f;
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

float PlayerInputRules::NextPitch(float pitch, float pitchInput) {
    return engine::Mathf::Clamp(pitch - pitchInput, -PitchLimit, PitchLimit);
}

float PlayerInputRules::NextYaw(float yaw, float yawInput) {
    // Shifting by 180 lets the wrap run over 0 to 360: 170 + 20 gives 370, then 10, then -170. A
    // sum of exactly 180 comes out as -180, unlike in WrapAngle.
    float a = std::fmod(yaw + yawInput + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

} // namespace game
