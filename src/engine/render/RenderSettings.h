#pragma once
#include "engine/Math.h"

namespace engine {

// Scene-wide look: sky, fog, ambient light and the shadow quality (the "Shadows" setting and the
// time of day drive them). Reset() restores the defaults; a scene load should call it.
class RenderSettings {
public:
    enum class ShadowQuality { Disable, HardOnly, All };

    static inline Vec4 skyColor{0.53f, 0.72f, 0.92f, 1.0f};
    static inline bool fog = false;
    static inline Vec4 fogColor{0.7f, 0.78f, 0.86f, 1.0f};
    static inline float fogStartDistance = 30.0f;
    static inline float fogEndDistance = 300.0f;
    static inline Vec3 ambientLight{0.42f, 0.45f, 0.5f};
    static inline ShadowQuality shadows = ShadowQuality::All;

    static bool ShadowsEnabled() { return shadows != ShadowQuality::Disable; }
    static bool SoftShadowsEnabled() { return shadows == ShadowQuality::All; }
    // Linear fog amount at a distance from the eye: 0 = clear, 1 = only fog.
    static float FogFactor(float distance);
    static void Reset();
};

} // namespace engine
