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
    static constexpr float DefaultSensitivity = 3.0f;
    // A sensitivity as the settings keep it: a whole number 1…5, clamped into range, halves to
    // the even neighbour (2.5 → 2, 3.5 → 4); a value that is not finite gives 3.
    static float NormalizeSensitivity(float value);
    // New pitch after a pitch input, kept inside ±PitchLimit.
    static float NextPitch(float pitch, float pitchInput);
    // New yaw after a yaw input, wrapped into -180…180.
    static float NextYaw(float yaw, float yawInput);
};

} // namespace game
