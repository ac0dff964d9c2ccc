#include "engine/render/RenderSettings.h"

namespace engine {

float RenderSettings::FogFactor(float distance) {
    if (!fog) return 0.0f;
    if (fogEndDistance <= fogStartDistance) return distance >= fogEndDistance ? 1.0f : 0.0f;
    return Mathf::Clamp01((distance - fogStartDistance) / (fogEndDistance - fogStartDistance));
}

void RenderSettings::Reset() {
    skyColor = {0.53f, 0.72f, 0.92f, 1.0f};
    fog = false;
    fogColor = {0.7f, 0.78f, 0.86f, 1.0f};
    fogStartDistance = 30.0f;
    fogEndDistance = 300.0f;
    ambientLight = {0.42f, 0.45f, 0.5f};
    shadows = ShadowQuality::All;
}

} // namespace engine
