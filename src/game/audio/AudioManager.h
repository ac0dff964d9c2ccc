#pragma once
#include "engine/Component.h"
#include "engine/audio/AudioMixer.h"
#include "game/audio/Sound.h"
#include <memory>
#include <string_view>
#include <vector>

namespace game {

// The named-sound player: one sound source per listed sound, played by name ("Camera", "Click").
// One lives at a time; a second one removes its own object.
class AudioManager : public engine::Component {
public:
    static inline AudioManager* instance = nullptr;

    // Default output group of the sounds; none: the effects group.
    std::shared_ptr<engine::AudioMixer::Group> mixerGroup;
    std::vector<Sound> sounds;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The first sound of that exact name, or null.
    Sound* Find(std::string_view soundName);
    // Plays from the start with the sound's volume and pitch, each varied at random by its
    // variance; nothing for an unknown name or a missing, inactive or disabled source.
    void Play(std::string_view soundName);
    void Stop(std::string_view soundName);
};

} // namespace game
