#pragma once
#include <string_view>

namespace game {

// The game's sound as the rest of the game asks for it: music and effects levels of the mixer
// and the named sounds. For now a front with the final signatures: no mixer and no sounds are
// loaded yet, so the levels change nothing and nothing plays.
class GameAudio {
public:
    static constexpr const char* MixerResource = "audio/GameAudio";
    static constexpr const char* MusicKey = "MusicVolume";
    static constexpr const char* SoundKey = "SoundVolume";
    static constexpr float MusicGainDb = 3.0f;
    static constexpr float EffectsGainDb = 6.0f;

    static void Save(std::string_view key, float value);
    static void SetMusicVolume(float value);
    static void SetSoundVolume(float value);
    // Plays the named sound ("Click") through the named-sound player.
    static void PlaySound(std::string_view soundName);
};

} // namespace game
