#include "game/player/PlayerInputRules.h"
#include <cmath>

namespace game {

float PlayerInputRules::WrapAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a > 180.0f) a -= 360.0f;
    return a;
}

engine::Vec2 PlayerInputRules::ClampMove(engine::Vec2 move) {
    float sq = glm::dot(move, move);
    if (sq > 1.0f) move /= std::sqrt(sq);
    return move;
}

float PlayerInputRules::EffectiveSensitivity(float stored, float fallback) {
    if (!std::isfinite(stored) || stored < MinSensitivity || stored > MaxSensitivity) return fallback;
    return stored;
}

float PlayerInputRules::NextPitch(float pitch, float pitchInput) {
    return engine::Mathf::Clamp(pitch - pitchInput, -PitchLimit, PitchLimit);
}

float PlayerInputRules::NextYaw(float yaw, float yawInput) {
    float a = std::fmod(yaw + yawInput + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

} // namespace game
