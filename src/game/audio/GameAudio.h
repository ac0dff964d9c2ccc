#pragma once
#include <string_view>

namespace engine {
class AudioMixer;
class AudioMixerGroup;
} // namespace engine

namespace game {

// Music and effects levels of the game's mixer. For now a front with the final signatures: no
// mixer is loaded yet, so the groups read as none and the levels change nothing.
class GameAudio {
public:
    static constexpr const char* MixerResource = "audio/GameAudio";
    static constexpr const char* MusicKey = "MusicVolume";
    static constexpr const char* SoundKey = "SoundVolume";
    static constexpr float MusicGainDb = 3.0f;
    static constexpr float EffectsGainDb = 6.0f;

    static engine::AudioMixer* Mixer();
    static engine::AudioMixerGroup* MusicGroup();
    static engine::AudioMixerGroup* EffectsGroup();
    static engine::AudioMixerGroup* FindGroup(std::string_view name);

    static void ApplySavedVolumes();
    static void Apply(std::string_view key, float value);
    static void Save(std::string_view key, float value);
    static void SetMusicVolume(float value);
    static void SetSoundVolume(float value);
};

} // namespace game
