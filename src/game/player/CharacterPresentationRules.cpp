/*
 * Stateless rules for footsteps, blob shadows and body colours, computed from arguments and, for
 * the random colour, from the engine's random generator.
 */
#include "game/player/CharacterPresentationRules.h"
#include "engine/Random.h"
#include <algorithm>
#include <cmath>

namespace game {

// Without a controller or after the flight no step sounds; a speed of exactly MinStepSpeed still
// counts as walking.
bool CharacterPresentationRules::FootstepAllowed(const Walker& w) {
    if (!w.controllerPresent || w.flightEnded) return false;
    if (w.groundSpeed < MinStepSpeed || w.sitting) return false;
    return w.isBot ? !w.knockedDown : w.grounded;
}

float CharacterPresentationRules::ShadowScale(float height, float surface, float minScale, float maxScale,
                                              float maxHeight) {
    // The 0.01 floor keeps a zero maxHeight from dividing by zero. With scales 0.3 and 1 and
    // maxHeight 10, 5 above the floor gives t = 0.5 and scale 0.65.
    const float t = std::clamp((height - surface) / std::max(maxHeight, 0.01f), 0.0f, 1.0f);
    return maxScale + t * (minScale - maxScale);
}

engine::Vec4 CharacterPresentationRules::HsvToRgb(float h, float s, float v) {
    h = (h - std::floor(h)) * 6.0f;
    // Rounding can bring h to 6, so the sector is capped at 5.
    const int sector = std::min(5, static_cast<int>(h));
    const float f = h - static_cast<float>(sector);
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
    }
}

engine::Vec4 CharacterPresentationRules::RandomBotColor() {
    // Hue in [0, 1): a draw of exactly 1 is the same hue as 0.
    float hue = engine::Random::Range(0.0f, 1.0f);
    if (hue >= 1.0f) hue = 0.0f;
    const float saturation = engine::Random::Range(0.5f, 0.7f);
    const float value = engine::Random::Range(0.75f, 0.95f);
    return HsvToRgb(hue, saturation, value);
}

} // namespace game
