#pragma once
#include "engine/Math.h"

namespace engine {

// Scene-wide look: sky, fog, ambient light and the shadow quality (the "Shadows" setting and the
// time of day drive them). Reset() restores the defaults; a scene load should call it.
class RenderSettings {
public:
    enum class ShadowQuality { Disable, HardOnly, All };
    // Linear fog runs from the start to the end distance; exponential fog thickens by its density.
    enum class FogMode { Linear, Exponential };

    static inline Vec4 skyColor{0.53f, 0.72f, 0.92f, 1.0f};
    static inline bool fog = false;
    static inline Vec4 fogColor{0.7f, 0.78f, 0.86f, 1.0f};
    static inline float fogStartDistance = 30.0f;
    static inline float fogEndDistance = 300.0f;
    static inline FogMode fogMode = FogMode::Linear;
    static inline float fogDensity = 0.01f;
    static inline Vec3 ambientLight{0.42f, 0.45f, 0.5f};
    static inline ShadowQuality shadows = ShadowQuality::All;

    static bool ShadowsEnabled() { return shadows != ShadowQuality::Disable; }
    static bool SoftShadowsEnabled() { return shadows == ShadowQuality::All; }
    // Linear fog amount at a distance from the eye: 0 = clear, 1 = only fog.
    static float FogFactor(float distance);
    // What the renderer's shaders take: 0 no fog, 1 linear, 2 exponential; and (start, end) or
    // (density, 0).
    static int FogShaderMode();
    static Vec2 FogShaderParams();
    static void Reset();
};

} // namespace engine
