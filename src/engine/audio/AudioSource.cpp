/*
 * Tracks the play state of sound sources: one main clip with position, delay and pause, plus a
 * fixed set of one-shot slots. Update feeds unscaled frame time to Advance, which moves the sounds
 * on and frees those that have ended. Nothing is output here; serials, volume and distance gain
 * are there to be read from outside, through AllSources.
 */
#include "engine/audio/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/Registry.h"
#include <cmath>

namespace engine {

namespace {
Registry<AudioSource>& sources() {
    static Registry<AudioSource> r;
    return r;
}
} // namespace

const std::vector<AudioSource*>& AudioSource::AllSources() { return sources().All(); }

void AudioSource::OnEnable() {
    sources().Add(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    sources().Remove(this);
    Stop();
    // Stop leaves one-shots running, so they are cleared separately here.
    for (auto& s : oneShots) s = OneShot{};
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled()) return;
    playing = true;
    paused = false;
    delay = 0.0f;
    position = 0.0f;
    ++playSerial;
}

void AudioSource::PlayDelayed(float seconds) {
    Play();
    // Set after Play, which zeroes the delay and may refuse to start.
    if (playing) delay = std::max(0.0f, seconds);
}

void AudioSource::Stop() {
    playing = false;
    paused = false;
    delay = 0.0f;
    position = 0.0f;
}

void AudioSource::Pause() {
    if (playing) paused = true;
}

void AudioSource::UnPause() { paused = false; }

void AudioSource::SetTime(float seconds) {
    float len = clip ? clip->length() : 0.0f;
    position = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, len);
    ++playSerial;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
    if (!shot || !IsActiveAndEnabled()) return;
    // A free slot, else the one with the least left.
    OneShot* slot = &oneShots[0];
    for (auto& s : oneShots) {
        if (s.serial == 0) {
            slot = &s;
            break;
        }
        if (s.remaining < slot->remaining) slot = &s;
    }
    slot->remaining = shot->length();
    slot->clip = std::move(shot);
    slot->volumeScale = volumeScale;
    // The counter is shared by all sources and starts at 1, so 0 stays the mark of a free slot and
    // a reused slot shows a new number.
    slot->serial = nextShotSerial++;
}

bool AudioSource::IsHeld() const { return paused || (Engine::AudioPaused() && !ignoreListenerPause); }

float AudioSource::EffectiveVolume() const {
    if (mute) return 0.0f;
    float g = std::clamp(volume, 0.0f, 1.0f) * std::clamp(AudioListener::volume, 0.0f, 1.0f);
    if (outputAudioMixerGroup) g *= outputAudioMixerGroup->Gain();
    return g;
}

float AudioSource::DistanceGain(float distance) const {
    float lo = std::max(0.01f, minDistance);
    float hi = std::max(lo, maxDistance);
    float flat = 1.0f;
    float d = std::clamp(distance, lo, hi);
    // With minDistance 1, a distance of 4 gives 1/4 = 0.25 logarithmically; linearly with
    // maxDistance 5 it gives 1 − 3/4 = 0.25, and at 2 it gives 0.75 against 0.5.
    float spatial = rolloffMode == Rolloff::Linear ? (hi > lo ? 1.0f - (d - lo) / (hi - lo) : 1.0f) : lo / d;
    if (distance >= hi) spatial = rolloffMode == Rolloff::Linear ? 0.0f : lo / hi;
    float b = std::clamp(spatialBlend, 0.0f, 1.0f);
    return flat * (1.0f - b) + spatial * b;
}

void AudioSource::Update() { Advance(Time::UnscaledDeltaTime()); }

void AudioSource::Advance(float dt) {
    if (!(dt > 0.0f) || IsHeld()) return;
    // The sign of pitch is dropped, so a negative one still advances; 0 holds the position.
    float rate = std::fabs(pitch);
    for (auto& s : oneShots) {
        if (s.serial == 0) continue;
        s.remaining -= dt * rate;
        if (s.remaining <= 0.0f) s = OneShot{};
    }
    if (!playing) return;
    if (delay > 0.0f) {
        // The delay ignores pitch, and the rest of the frame plays: with 0.25 s of delay left and
        // dt 0.5, the clip gets 0.25 s.
        float used = std::min(delay, dt);
        delay -= used;
        dt -= used;
        if (dt <= 0.0f) return;
    }
    float len = clip ? clip->length() : 0.0f;
    if (len <= 0.0f) {
        Stop();
        return;
    }
    position += dt * rate;
    if (position >= len) {
        // Keeps the overrun: 2.5 s in a 2 s clip resumes at 0.5.
        if (loop) position = std::fmod(position, len);
        else Stop();
    }
}

} // namespace engine
