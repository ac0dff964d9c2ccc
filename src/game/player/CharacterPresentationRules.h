#pragma once
#include "engine/Math.h"

namespace game {

// The rules behind the characters' looks and animation sounds, free of any scene.
class CharacterPresentationRules {
public:
    static constexpr float MinStepSpeed = 0.15f;
    static constexpr float StepInterval = 0.1f;
    static constexpr float MinEventWeight = 0.5f;
    static constexpr float StepVolume = 0.1f;
    static constexpr float StepMinDistance = 2.0f;
    static constexpr float StepMaxDistance = 10.0f;

    // What a footstep depends on. A player must be grounded; a bot must not be knocked down.
    struct Walker {
        bool isBot = false;
        bool grounded = true;
        float groundSpeed = 0.0f;
        bool sitting = false;
        bool knockedDown = false;
        bool controllerPresent = false;
        bool flightEnded = false;
    };
    static bool FootstepAllowed(const Walker& w);
    // At most one step per StepInterval of game time.
    static bool StepDue(float now, float lastStepAt) { return now - lastStepAt >= StepInterval; }

    // Scale of a blob shadow: maxScale on the floor, shrinking to minScale at maxHeight above it.
    static float ShadowScale(float height, float surface, float minScale, float maxScale, float maxHeight);

    // Hue, saturation and value in 0 … 1 to an opaque colour.
    static engine::Vec4 HsvToRgb(float h, float s, float v);
    // A crew mate's random body colour: any hue, saturation 0.5 … 0.7, value 0.75 … 0.95.
    static engine::Vec4 RandomBotColor();
};

} // namespace game
