/*
 * Builds an audio source for each listed sound that has a clip, then finds sounds by name to play
 * or stop them. Awake must have run first, since it sets the shared instance and the sources that
 * Play and Stop rely on.
 */
#include "game/audio/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/GameAudio.h"
#include <algorithm>

namespace game {

void AudioManager::Awake() {
    // A duplicate leaves before it creates sources or takes over the instance; the checks in Start
    // and OnDestroy keep it from acting for the live one.
    if (instance && instance != this) {
        scene()->Destroy(gameObject());
        return;
    }
    instance = this;
    for (Sound& s : sounds) {
        if (!s.clip) continue;
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->clip = s.clip;
        source->outputAudioMixerGroup = s.mixerGroup ? s.mixerGroup : mixerGroup ? mixerGroup : GameAudio::EffectsGroup();
        source->loop = s.loop;
        source->volume = s.volume;
        source->pitch = s.pitch;
        s.source = source;
    }
}

void AudioManager::Start() {
    if (instance == this) GameAudio::ApplySavedVolumes();
}

void AudioManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Sound* AudioManager::Find(std::string_view soundName) {
    for (Sound& s : sounds)
        if (s.name == soundName) return &s;
    return nullptr;
}

void AudioManager::Play(std::string_view soundName) {
    Sound* s = Find(soundName);
    engine::AudioSource* source = s ? s->source.Get() : nullptr;
    if (!source || !source->IsActiveAndEnabled()) return;
    // A sound without spread draws nothing from the shared generator.
    auto spread = [](float variance) { return variance > 0.0f ? engine::Random::Range(-variance / 2.0f, variance / 2.0f) : 0.0f; };
    // Both values start from the authored ones, so the variation does not build up over repeated
    // plays. Volume 0.8 with variance 0.2 gives a factor of 0.9 to 1.1, so 0.72 to 0.88. Only the
    // volume is clamped.
    source->volume = std::clamp(s->volume * (1.0f + spread(s->volumeVariance)), 0.0f, 1.0f);
    source->pitch = s->pitch * (1.0f + spread(s->pitchVariance));
    source->Play();
}

void AudioManager::Stop(std::string_view soundName) {
    Sound* s = Find(soundName);
    if (engine::AudioSource* source = s ? s->source.Get() : nullptr) source->Stop();
}

} // namespace game
