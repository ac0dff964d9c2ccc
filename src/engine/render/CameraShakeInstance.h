#pragma once
#include "engine/Math.h"

namespace engine {

// One running shake: a smooth noise whose strength fades in, holds (sustained shakes) and fades
// out. Handles are shared with the caller, who may rescale or fade it at any time.
class CameraShakeInstance {
public:
    enum class State { FadingIn, Sustained, FadingOut, Inactive };

    float Magnitude = 0.0f;
    float Roughness = 0.0f;
    // Multipliers of the shake's noise for the position (metres) and rotation (degrees) offsets.
    Vec3 PositionInfluence{0.005f};
    Vec3 RotationInfluence{0.12f};
    // Adjustable scales of a running shake (a sustained shake's strength follows the weather).
    float ScaleMagnitude = 1.0f;
    float ScaleRoughness = 1.0f;

    // A one-off shake: fades in over fadeIn seconds, then straight out over fadeOut seconds.
    static CameraShakeInstance OneOff(float magnitude, float roughness, float fadeIn, float fadeOut);
    // A sustained shake: fades in and holds until StartFadeOut.
    static CameraShakeInstance Sustained(float magnitude, float roughness, float fadeIn);

    // Advances by dt seconds; returns the noise (each axis in −1 … 1) times strength and fade.
    Vec3 UpdateShake(float dt);
    // Fades out over the given seconds; 0 stops at once.
    void StartFadeOut(float seconds);
    void StartFadeIn(float seconds);
    State CurrentState() const;
    bool IsActive() const { return CurrentState() != State::Inactive; }
    // Current fade level, 0 … 1.
    float Fade() const { return fadeLevel; }

private:
    CameraShakeInstance() = default;
    void Seed();

    float fadeInSeconds = 0.0f;
    float fadeOutSeconds = 0.0f;
    float fadeLevel = 0.0f;
    bool sustain = false;   // holding (or fading in towards holding)
    bool oneOff = false;    // drops its sustain once fully faded in
    float tick = 0.0f;
    Vec3 seeds{0.0f};
};

} // namespace engine
