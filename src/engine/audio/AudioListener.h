#pragma once
#include "engine/Component.h"
#include <vector>

namespace engine {

// Where the game is heard from; without one the device listens at the main camera.
class AudioListener : public Component {
public:
    // Master volume of everything heard, 0 … 1.
    static inline float volume = 1.0f;

    // The first enabled listener on an active object, or null.
    static AudioListener* Main();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
