#pragma once
#include "engine/audio/AudioMixer.h"
#include <memory>
#include <string_view>

namespace game {

// The game's sound as the rest of the game asks for it: the mixer with its music and effects
// groups, the two stored levels the settings sliders set, and the named sounds.
class GameAudio {
public:
    using Group = engine::AudioMixer::Group;
    static constexpr const char* MixerResource = "audio/GameAudio";
    static constexpr const char* MusicGroupName = "Music";
    static constexpr const char* EffectsGroupName = "Effects";
    // Stored levels 0 … 1 (default 1); each is also the mixer parameter of its group in dB.
    static constexpr const char* MusicKey = "MusicVolume";
    static constexpr const char* SoundKey = "SoundVolume";
    static constexpr float DefaultVolume = 1.0f;
    static constexpr float MusicGainDb = 3.0f;
    static constexpr float EffectsGainDb = 6.0f;
    // A level at or below this is silence (−80 dB).
    static constexpr float SilentVolume = 0.0001f;
    static constexpr float SilentDb = -80.0f;

    // The mixer resource, loaded on first use and kept for the process; null when it is missing.
    static engine::AudioMixer* Mixer();
    static std::shared_ptr<Group> MusicGroup() { return FindGroup(MusicGroupName); }
    static std::shared_ptr<Group> EffectsGroup() { return FindGroup(EffectsGroupName); }
    // The first group whose path matches name; null without a mixer or a match.
    static std::shared_ptr<Group> FindGroup(std::string_view name);

    // The group level in dB for a slider value of the key: −80 at or below 0.0001, else
    // 20 log10(value clamped to 0 … 1) plus 3 dB for music or 6 dB for anything else. A value
    // that is not a number counts as the default.
    static float LevelDb(std::string_view key, float value);
    // The stored level of the key: 0 … 1, the default when absent or not finite.
    static float StoredVolume(std::string_view key);
    // Sets the mixer parameter named key; nothing without a mixer.
    static void Apply(std::string_view key, float value);
    // Stores the level (clamped to 0 … 1), writes the preferences at once and applies it.
    static void Save(std::string_view key, float value);
    static void SetMusicVolume(float value);
    static void SetSoundVolume(float value);
    static void ApplySavedVolumes();
    // Plays the named sound ("Click") through the live named-sound player, when there is one.
    static void PlaySound(std::string_view soundName);

    // Replaces the cached mixer (tests; null reloads the resource on the next use).
    static void UseMixer(std::shared_ptr<engine::AudioMixer> mixer);

private:
    static std::shared_ptr<engine::AudioMixer>& Cached();
    static bool& Loaded();
};

} // namespace game
