#pragma once
#include "engine/Component.h"
#include "engine/audio/AudioMixer.h"
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioClip;

// Plays a clip, flat (spatialBlend 0) or from its object's position (1). The play state and
// position advance here every frame in real time, so IsPlaying answers headless; the desktop
// shell's audio device mirrors the sources onto the sound card.
class AudioSource : public Component {
public:
    enum class Rolloff { Logarithmic, Linear };
    static constexpr int MaxOneShots = 8;
    // A fire-and-forget sound started by PlayOneShot.
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
        float remaining = 0.0f; // seconds of sound left
        uint64_t serial = 0;    // 0 = free slot
    };

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true; // plays whenever it becomes enabled with a clip
    bool mute = false;
    bool ignoreListenerPause = false;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Rolloff rolloffMode = Rolloff::Logarithmic;
    std::shared_ptr<AudioMixer::Group> outputAudioMixerGroup;

    // From the start (or the set time); nothing without a clip or while not active and enabled.
    void Play();
    void PlayDelayed(float seconds);
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1.0f);
    bool isPlaying() const { return playing && !paused; }
    // Playback position in seconds; setting it seeks.
    float time() const { return position; }
    void SetTime(float seconds);

    // ---- for the audio device ----
    // Grows with every Play and seek, so the device knows to restart its voice.
    uint64_t PlaySerial() const { return playSerial; }
    const std::array<OneShot, MaxOneShots>& OneShots() const { return oneShots; }
    // Held by the global pause (the exit dialog) or by Pause.
    bool IsHeld() const;
    bool IsDelaying() const { return delay > 0.0f; }
    // volume × mixer gains × listener volume (0 when muted).
    float EffectiveVolume() const;
    // Distance gain 0 … 1 for a listener at that distance (the device uses it for its model too).
    float DistanceGain(float distance) const;

    static const std::vector<AudioSource*>& AllSources();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Advances play state by dt real seconds (the frame does it; tests call it directly).
    void Advance(float dt);

private:
    bool playing = false;
    bool paused = false;
    float position = 0.0f;
    float delay = 0.0f;
    uint64_t playSerial = 0;
    std::array<OneShot, MaxOneShots> oneShots{};
    static inline uint64_t nextShotSerial = 1;
};

} // namespace engine
