#include "game/audio/GameAudio.h"

namespace game {

engine::AudioMixer* GameAudio::Mixer() { return nullptr; }
engine::AudioMixerGroup* GameAudio::MusicGroup() { return FindGroup("Music"); }
engine::AudioMixerGroup* GameAudio::EffectsGroup() { return FindGroup("Effects"); }
engine::AudioMixerGroup* GameAudio::FindGroup(std::string_view) { return nullptr; }
void GameAudio::ApplySavedVolumes() {}
void GameAudio::Apply(std::string_view, float) {}
void GameAudio::Save(std::string_view, float) {}
void GameAudio::SetMusicVolume(float value) { Save(MusicKey, value); }
void GameAudio::SetSoundVolume(float value) { Save(SoundKey, value); }

} // namespace game
