#pragma once
#include "engine/Object.h"
#include "engine/audio/AudioMixer.h"
#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

// One named sound of the named-sound player, as authored in its list.
struct Sound {
    std::string name;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 1.0f;
    // Spread of a random factor on the volume (0 … 1).
    float volumeVariance = 0.0f;
    float pitch = 1.0f;
    float pitchVariance = 0.0f;
    bool loop = false;
    // Output group; none: the player's group.
    std::shared_ptr<engine::AudioMixer::Group> mixerGroup;
    // Made when the player is created.
    engine::Ref<engine::AudioSource> source;
};

} // namespace game
