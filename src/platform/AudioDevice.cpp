#include "platform/AudioDevice.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>
#include <algorithm>
#include <string>

namespace platform {

using engine::Vec3;

namespace {
// The mixer lifts groups above unity (effects +6 dB); OpenAL would cap a source at 1.
constexpr float MaxGain = 4.0f;

// The engine's world is left-handed (z forward); OpenAL's is right-handed.
void toAl(Vec3 v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}
} // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open() {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        engine::Log::Info("Audio: no sound device, playing silent.");
        return nullptr;
    }
    // Sources are given out only while a sound plays, so a few dozen cover the game; the mixer
    // sets aside memory for every source the context allows (256 unless told).
    // No effect sends: the game uses none, and each voice would carry their filters.
    const ALCint attributes[] = {ALC_MONO_SOURCES, kMaxVoices - 4, ALC_STEREO_SOURCES, 4, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* ctx = alcCreateContext(dev, attributes);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        engine::Log::Info("Audio: the sound device could not be used, playing silent.");
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->device = dev;
    d->context = ctx;
    alDistanceModel(AL_NONE); // distance gain follows the engine's own model (AudioSource::DistanceGain)
    return d;
}

AudioDevice::~AudioDevice() {
    for (auto& [id, v] : voices) alDeleteSources(1, &v.source);
    for (auto& s : shots) alDeleteSources(1, &s.source);
    for (unsigned& s : freeSources) alDeleteSources(1, &s);
    for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(static_cast<ALCcontext*>(context));
    if (device) alcCloseDevice(static_cast<ALCdevice*>(device));
}

unsigned AudioDevice::BufferFor(const std::shared_ptr<engine::AudioClip>& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end() && !it->second.clip.expired()) return it->second.buffer;
    if (it != buffers.end()) {
        alDeleteBuffers(1, &it->second.buffer);
        buffers.erase(it);
    }
    ALuint b = 0;
    alGenBuffers(1, &b);
    const auto& data = clip->Data();
    alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                 static_cast<ALsizei>(data.size() * sizeof(int16_t)), clip->frequency());
    buffers[clip.get()] = Buffer{clip, b};
    return b;
}

int AudioDevice::ActiveVoices() const {
    int n = static_cast<int>(shots.size());
    for (const auto& [id, v] : voices) n += v.source ? 1 : 0;
    return n;
}

unsigned AudioDevice::AcquireSource(float gain) {
    if (!freeSources.empty()) {
        const unsigned s = freeSources.back();
        freeSources.pop_back();
        return s;
    }
    if (sourcesMade < kMaxVoices) {
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() == AL_NO_ERROR && s) {
            ++sourcesMade;
            alSourcef(s, AL_MAX_GAIN, MaxGain);
            return s;
        }
        // The device gave fewer than asked for: what it gave is the cap.
        sourcesMade = kMaxVoices;
    }
    // Every source is busy: the quietest sound, if quieter than this one, gives its voice.
    unsigned* quietest = nullptr;
    float least = gain;
    for (auto& [id, v] : voices)
        if (v.source && v.gain < least) {
            least = v.gain;
            quietest = &v.source;
        }
    for (Shot& sh : shots)
        if (sh.source && sh.gain < least) {
            least = sh.gain;
            quietest = &sh.source;
        }
    if (!quietest) {
        if (!warnedFull)
            engine::Log::Warning("Audio: all " + std::to_string(kMaxVoices) +
                                 " voices play louder sounds; a quieter one is left out.");
        warnedFull = true;
        return 0;
    }
    const unsigned s = *quietest;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    *quietest = 0;
    return s;
}

void AudioDevice::ReleaseSource(unsigned& source) {
    if (!source) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    freeSources.push_back(source);
    source = 0;
}

void AudioDevice::Update() {
    ++frame;
    // Listener at the AudioListener, else at the main camera.
    const engine::Transform* ear = nullptr;
    if (auto* l = engine::AudioListener::Main()) ear = l->transform();
    else if (auto* c = engine::Camera::Main()) ear = c->transform();
    Vec3 earPos(0.0f);
    if (ear) {
        earPos = ear->position();
        float p[3], o[6];
        toAl(earPos, p);
        toAl(ear->forward(), o);
        toAl(ear->up(), o + 3);
        alListenerfv(AL_POSITION, p);
        alListenerfv(AL_ORIENTATION, o);
    }
    alListenerf(AL_GAIN, 1.0f);

    for (engine::AudioSource* src : engine::AudioSource::AllSources()) {
        const bool spatial = src->spatialBlend >= 0.5f;
        const Vec3 pos = src->transform()->position();
        const float gain = src->EffectiveVolume() * src->DistanceGain(glm::length(pos - earPos));
        auto place = [&](ALuint s) {
            float p[3];
            toAl(pos, p);
            alSourcei(s, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
            if (spatial) alSourcefv(s, AL_POSITION, p);
            else alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(s, AL_PITCH, std::clamp(std::fabs(src->pitch), 0.05f, 4.0f));
        };
        Voice& v = voices[src->InstanceId()];
        v.frame = frame;
        v.gain = gain;
        const bool held = src->IsHeld();
        const bool wantPlaying = src->isPlaying() && src->clip && !src->IsDelaying();
        const bool starting = wantPlaying && (v.serial != src->PlaySerial() || v.clip != src->clip.get());
        // A sound whose voice was taken by a louder one gets one back once a voice is free,
        // where it would be by then.
        const bool resuming = wantPlaying && !starting && !v.source && !held && src->loop;
        if (starting || resuming) {
            if (!v.source) v.source = AcquireSource(gain);
            if (v.source) {
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(src->clip)));
                alSourcef(v.source, AL_SEC_OFFSET, src->time());
                alSourcei(v.source, AL_LOOPING, src->loop ? AL_TRUE : AL_FALSE);
                alSourcef(v.source, AL_GAIN, gain);
                place(v.source);
                alSourcePlay(v.source);
                if (held) alSourcePause(v.source);
            }
            v.serial = src->PlaySerial();
            v.clip = src->clip.get();
            v.held = held;
        } else if (!wantPlaying && !held) {
            ReleaseSource(v.source);
            v.serial = 0;
        } else if (v.source && !held) {
            // A sound that has run to its end gives its voice back at once.
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) ReleaseSource(v.source);
        }
        if (v.source) {
            alSourcei(v.source, AL_LOOPING, src->loop ? AL_TRUE : AL_FALSE);
            alSourcef(v.source, AL_GAIN, gain);
            place(v.source);
            if (held != v.held) {
                if (held) alSourcePause(v.source);
                else if (wantPlaying) alSourcePlay(v.source);
            }
        }
        v.held = held;
        // One-shots not yet started get a voice of their own.
        for (const auto& shot : src->OneShots()) {
            if (shot.serial == 0 || !shot.clip || held) continue;
            bool started = std::any_of(shots.begin(), shots.end(), [&](const Shot& s) { return s.serial == shot.serial; });
            if (started) continue;
            const float shotGain = gain * std::clamp(shot.volumeScale, 0.0f, 4.0f);
            Shot s{AcquireSource(shotGain), shot.serial, shotGain};
            if (s.source) {
                alSourcei(s.source, AL_LOOPING, AL_FALSE);
                alSourcei(s.source, AL_BUFFER, static_cast<ALint>(BufferFor(shot.clip)));
                alSourcef(s.source, AL_SEC_OFFSET, 0.0f);
                alSourcef(s.source, AL_GAIN, shotGain);
                place(s.source);
                alSourcePlay(s.source);
            }
            // Without a voice it is let go below and tried again next frame.
            shots.push_back(s);
        }
    }
    // Voices of sources that are gone or disabled, and finished one-shots.
    for (auto it = voices.begin(); it != voices.end();) {
        if (it->second.frame != frame) {
            ReleaseSource(it->second.source);
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(shots, [this](Shot& s) {
        if (s.source) {
            ALint state = 0;
            alGetSourcei(s.source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING || state == AL_PAUSED) return false;
            ReleaseSource(s.source);
        }
        return true;
    });
    // One-shots follow the global pause.
    const bool paused = engine::Engine::AudioPaused();
    for (const Shot& s : shots) {
        if (!s.source) continue;
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(s.source);
        else if (!paused && state == AL_PAUSED) alSourcePlay(s.source);
    }
}

} // namespace platform
