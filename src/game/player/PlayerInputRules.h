#pragma once
#include "engine/Math.h"

namespace game {

// The look and move rules of the input sampler, free of any scene.
class PlayerInputRules {
public:
    static constexpr float PitchLimit = 70.0f;
    static constexpr float MinSensitivity = 1.0f;
    static constexpr float MaxSensitivity = 5.0f;

    // Reduces an angle into -180…180 (180 stays 180).
    static float WrapAngle(float degrees);
    // Move input scaled down to length 1 when longer.
    static engine::Vec2 ClampMove(engine::Vec2 move);
    // A stored sensitivity that is not finite or lies outside the settings' range 1…5 gives the fallback.
    static float EffectiveSensitivity(float stored, float fallback);
    // New pitch after a pitch input, kept inside ±PitchLimit.
    static float NextPitch(float pitch, float pitchInput);
    // New yaw after a yaw input, wrapped into -180…180.
    static float NextYaw(float yaw, float yawInput);
};

} // namespace game
