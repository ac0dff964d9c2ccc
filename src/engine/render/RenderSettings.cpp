/*
 * Turns the shared fog settings into a fog amount for code on the CPU and into the mode and
 * parameters for the shaders, and restores the defaults.
 */
#include "engine/render/RenderSettings.h"
#include <algorithm>
#include <cmath>

namespace engine {

float RenderSettings::FogFactor(float distance) {
    if (!fog) return 0.0f;
    if (fogMode == FogMode::Exponential) return 1.0f - std::exp(-std::max(0.0f, fogDensity) * std::max(0.0f, distance));
    // An empty or reversed range becomes a hard step, which also avoids dividing by zero below.
    // With the defaults, distance 165 gives (165 − 30) / 270 = 0.5.
    if (fogEndDistance <= fogStartDistance) return distance >= fogEndDistance ? 1.0f : 0.0f;
    return Mathf::Clamp01((distance - fogStartDistance) / (fogEndDistance - fogStartDistance));
}

int RenderSettings::FogShaderMode() {
    if (!fog) return 0;
    return fogMode == FogMode::Exponential ? 2 : 1;
}

Vec2 RenderSettings::FogShaderParams() {
    if (fogMode == FogMode::Exponential) return Vec2(std::max(0.0f, fogDensity), 0.0f);
    return Vec2(fogStartDistance, fogEndDistance);
}

void RenderSettings::Reset() {
    // These values repeat the initialisers in the header; change both together.
    skyColor = {0.53f, 0.72f, 0.92f, 1.0f};
    fog = false;
    fogColor = {0.7f, 0.78f, 0.86f, 1.0f};
    fogStartDistance = 30.0f;
    fogEndDistance = 300.0f;
    fogMode = FogMode::Linear;
    fogDensity = 0.01f;
    ambientLight = {0.42f, 0.45f, 0.5f};
    shadows = ShadowQuality::All;
}

} // namespace engine
