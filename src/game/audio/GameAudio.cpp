/*
 * Connects the stored volume levels to the mixer and passes named sounds to the live player. A
 * level travels from Save through the preferences and Apply to LevelDb, which converts it for the
 * mixer parameter of the same key; ApplySavedVolumes repeats the last part from what is stored.
 */
#include "game/audio/GameAudio.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/audio/AudioManager.h"
#include <algorithm>
#include <cmath>
#include <string>

namespace game {

std::shared_ptr<engine::AudioMixer>& GameAudio::Cached() {
    static std::shared_ptr<engine::AudioMixer> mixer;
    return mixer;
}

bool& GameAudio::Loaded() {
    static bool loaded = false;
    return loaded;
}

void GameAudio::UseMixer(std::shared_ptr<engine::AudioMixer> mixer) {
    // The flag has to be set before the move, which leaves the parameter null.
    Loaded() = mixer != nullptr;
    Cached() = std::move(mixer);
}

engine::AudioMixer* GameAudio::Mixer() {
    if (!Loaded()) {
        Cached() = engine::AudioMixer::Load(MixerResource);
        // Set even when loading gave null, so a missing resource is not looked for again on every
        // call.
        Loaded() = true;
    }
    return Cached().get();
}

std::shared_ptr<GameAudio::Group> GameAudio::FindGroup(std::string_view name) {
    engine::AudioMixer* mixer = Mixer();
    if (!mixer) return nullptr;
    auto found = mixer->FindMatchingGroups(name);
    return found.empty() ? nullptr : found.front();
}

float GameAudio::LevelDb(std::string_view key, float value) {
    if (!std::isfinite(value)) value = DefaultVolume;
    // Catches zero and negative values before the logarithm, which has no finite result for them.
    // Above the threshold, a music level of 0.5 gives about -6.02 + 3 = -3.02 dB, and a full level
    // gives 3 dB, or 6 dB for effects.
    if (value <= SilentVolume) return SilentDb;
    const float gain = key == MusicKey ? MusicGainDb : EffectsGainDb;
    return 20.0f * std::log10(std::clamp(value, 0.0f, 1.0f)) + gain;
}

float GameAudio::StoredVolume(std::string_view key) {
    // Prefs already answers the default for a stored value that is not finite.
    return std::clamp(engine::Prefs::GetFloat(key, DefaultVolume), 0.0f, 1.0f);
}

void GameAudio::Apply(std::string_view key, float value) {
    engine::AudioMixer* mixer = Mixer();
    if (!mixer) return;
    mixer->SetFloat(key, LevelDb(key, value));
}

void GameAudio::Save(std::string_view key, float value) {
    // Rejected before the clamp, which would let NaN through into the preferences.
    if (!std::isfinite(value)) {
        engine::Log::Warning("Audio: a " + std::string(key) + " level that is not a number was not stored");
        return;
    }
    value = std::clamp(value, 0.0f, 1.0f);
    engine::Prefs::SetFloat(key, value);
    // The level is stored even without a mixer, in which case Apply does nothing.
    engine::Prefs::Save();
    Apply(key, value);
}

void GameAudio::SetMusicVolume(float value) { Save(MusicKey, value); }
void GameAudio::SetSoundVolume(float value) { Save(SoundKey, value); }

void GameAudio::ApplySavedVolumes() {
    Apply(MusicKey, StoredVolume(MusicKey));
    Apply(SoundKey, StoredVolume(SoundKey));
}

void GameAudio::PlaySound(std::string_view soundName) {
    if (AudioManager* manager = AudioManager::instance) manager->Play(soundName);
}

} // namespace game
