/*
 * Produces the fading noise vector of one shake. The factories set strength, fade times and the
 * sustain flag; UpdateShake then moves the fade level, advances the noise position and samples
 * three channels with separate seeds. Flag and level together form the state: with sustain the
 * level climbs to 1 and holds, without it the level falls to 0, which makes the shake inactive.
 */
#include "engine/render/CameraShakeInstance.h"
#include "engine/Random.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {
// Lattice value in −1 … 1 for an integer point of one noise channel.
float lattice(int32_t i, float seed) {
    // Unsigned arithmetic wraps by definition, so negative lattice points hash as well as positive
    // ones.
    uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(seed * 1000.0f) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits run from 0 to 16777215, and 16777215 / 8388607.5 - 1 = 1, so both ends of
    // the range can be reached.
    return static_cast<float>(h & 0xFFFFFFu) / 8388607.5f - 1.0f;
}

// Smooth one-dimensional value noise in −1 … 1.
float noise(float x, float seed) {
    float fl = std::floor(x);
    float f = x - fl;
    auto i = static_cast<int32_t>(fl);
    // This weight has zero slope at both lattice points, so neighbouring segments join without a
    // kink; f = 0.25 gives 0.0625 * 2.5 = 0.15625.
    float s = f * f * (3.0f - 2.0f * f);
    return lattice(i, seed) + (lattice(i + 1, seed) - lattice(i, seed)) * s;
}

// Non-finite strengths and times count as 0, so a bad value never reaches the camera pose.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }
} // namespace

void CameraShakeInstance::Seed() {
    // The shared generator keeps every run with the same seed identical.
    tick = Random::Range(-100.0f, 100.0f);
    seeds = Vec3(Random::Range(0.0f, 1000.0f), Random::Range(0.0f, 1000.0f), Random::Range(0.0f, 1000.0f));
}

CameraShakeInstance CameraShakeInstance::OneOff(float magnitude, float roughness, float fadeIn, float fadeOut) {
    magnitude = finiteOrZero(magnitude);
    roughness = finiteOrZero(roughness);
    fadeIn = finiteOrZero(fadeIn);
    fadeOut = finiteOrZero(fadeOut);
    CameraShakeInstance s;
    s.Magnitude = magnitude;
    s.Roughness = roughness;
    s.fadeOutSeconds = std::max(0.0f, fadeOut);
    s.oneOff = true;
    s.Seed();
    // With a fade-in the shake starts as sustained so that its level can climb; without one it
    // starts at full level, already fading out.
    if (fadeIn > 0.0f) {
        s.fadeInSeconds = fadeIn;
        s.sustain = true;
    } else {
        s.fadeLevel = 1.0f;
    }
    return s;
}

CameraShakeInstance CameraShakeInstance::Sustained(float magnitude, float roughness, float fadeIn) {
    magnitude = finiteOrZero(magnitude);
    roughness = finiteOrZero(roughness);
    fadeIn = finiteOrZero(fadeIn);
    CameraShakeInstance s;
    s.Magnitude = magnitude;
    s.Roughness = roughness;
    s.sustain = true;
    s.Seed();
    if (fadeIn > 0.0f) s.fadeInSeconds = fadeIn;
    else s.fadeLevel = 1.0f;
    return s;
}

Vec3 CameraShakeInstance::UpdateShake(float dt) {
    dt = std::max(0.0f, finiteOrZero(dt));
    Magnitude = finiteOrZero(Magnitude);
    Roughness = finiteOrZero(Roughness);
    ScaleMagnitude = finiteOrZero(ScaleMagnitude);
    ScaleRoughness = finiteOrZero(ScaleRoughness);
    if (sustain) {
        if (fadeLevel < 1.0f) fadeLevel = fadeInSeconds > 0.0f ? std::min(1.0f, fadeLevel + dt / fadeInSeconds) : 1.0f;
        // The level is exactly 1 here, so a one-off returns full strength once before the next
        // update starts its fall.
        if (fadeLevel >= 1.0f && oneOff) sustain = false;
    } else if (fadeLevel > 0.0f) {
        fadeLevel = fadeOutSeconds > 0.0f ? std::max(0.0f, fadeLevel - dt / fadeOutSeconds) : 0.0f;
    }
    tick += dt * Roughness * ScaleRoughness;
    // Keep the noise position where it converts to a lattice index (a huge roughness would not).
    if (!(std::abs(tick) < 1.0e6f)) tick = std::isfinite(tick) ? std::fmod(tick, 1.0e6f) : 0.0f;
    Vec3 n(noise(tick, seeds.x), noise(tick, seeds.y), noise(tick, seeds.z));
    return n * (Magnitude * ScaleMagnitude * fadeLevel);
}

void CameraShakeInstance::StartFadeOut(float seconds) {
    seconds = finiteOrZero(seconds);
    sustain = false;
    fadeInSeconds = 0.0f;
    // The current level is kept and falls at 1 / seconds: from 0.5 with 2 seconds, the shake ends
    // after 1 second.
    fadeOutSeconds = std::max(0.0f, seconds);
    if (seconds <= 0.0f) fadeLevel = 0.0f;
}

void CameraShakeInstance::StartFadeIn(float seconds) {
    seconds = finiteOrZero(seconds);
    sustain = true;
    fadeInSeconds = std::max(0.0f, seconds);
    if (seconds <= 0.0f) fadeLevel = 1.0f;
}

CameraShakeInstance::State CameraShakeInstance::CurrentState() const {
    if (sustain && fadeLevel < 1.0f) return State::FadingIn;
    if (sustain) return State::Sustained;
    if (fadeLevel > 0.0f) return State::FadingOut;
    return State::Inactive;
}

} // namespace engine
