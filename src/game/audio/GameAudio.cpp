#include "game/audio/GameAudio.h"

namespace game {

void GameAudio::Save(std::string_view, float) {}
void GameAudio::SetMusicVolume(float value) { Save(MusicKey, value); }
void GameAudio::SetSoundVolume(float value) { Save(SoundKey, value); }
void GameAudio::PlaySound(std::string_view) {}

} // namespace game
