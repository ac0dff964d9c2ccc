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
#include <algorithm>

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
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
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
        if (!v.source) {
            alGenSources(1, &v.source);
            alSourcef(v.source, AL_MAX_GAIN, MaxGain);
        }
        v.frame = frame;
        const bool wantPlaying = src->isPlaying() && src->clip && !src->IsDelaying();
        if (wantPlaying && (v.serial != src->PlaySerial() || v.clip != src->clip.get())) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(src->clip)));
            alSourcef(v.source, AL_SEC_OFFSET, src->time());
            v.serial = src->PlaySerial();
            v.clip = src->clip.get();
            alSourcePlay(v.source);
        } else if (!wantPlaying && !src->IsHeld()) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(v.source);
            v.serial = 0;
        }
        alSourcei(v.source, AL_LOOPING, src->loop ? AL_TRUE : AL_FALSE);
        alSourcef(v.source, AL_GAIN, gain);
        place(v.source);
        const bool held = src->IsHeld();
        if (held != v.held) {
            if (held) alSourcePause(v.source);
            else if (wantPlaying) alSourcePlay(v.source);
            v.held = held;
        }
        // One-shots not yet started get a voice of their own.
        for (const auto& shot : src->OneShots()) {
            if (shot.serial == 0 || !shot.clip || held) continue;
            bool started = std::any_of(shots.begin(), shots.end(), [&](const Shot& s) { return s.serial == shot.serial; });
            if (started) continue;
            Shot s{0, shot.serial};
            alGenSources(1, &s.source);
            alSourcef(s.source, AL_MAX_GAIN, MaxGain);
            alSourcei(s.source, AL_BUFFER, static_cast<ALint>(BufferFor(shot.clip)));
            alSourcef(s.source, AL_GAIN, gain * std::clamp(shot.volumeScale, 0.0f, 4.0f));
            place(s.source);
            alSourcePlay(s.source);
            shots.push_back(s);
        }
    }
    // Voices of sources that are gone or disabled, and finished one-shots.
    for (auto it = voices.begin(); it != voices.end();) {
        if (it->second.frame != frame) {
            alSourceStop(it->second.source);
            alDeleteSources(1, &it->second.source);
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(shots, [](const Shot& s) {
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) return false;
        alDeleteSources(1, &s.source);
        return true;
    });
    // One-shots follow the global pause.
    const bool paused = engine::Engine::AudioPaused();
    for (const Shot& s : shots) {
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(s.source);
        else if (!paused && state == AL_PAUSED) alSourcePlay(s.source);
    }
}

} // namespace platform
