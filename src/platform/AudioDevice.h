#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class AudioClip;
}

namespace platform {

// The sound card through OpenAL Soft: every frame it mirrors the engine's AudioSources (play,
// stop, pause, volume through the mixer, pitch, loop, 3D position) and places the listener at
// the AudioListener or the main camera.
class AudioDevice {
public:
    // Null, after one line on stdout, when there is no sound device.
    static std::unique_ptr<AudioDevice> Open();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void Update();
    // Sounds holding an OpenAL source now: playing or paused ones, one-shots included.
    int ActiveVoices() const;
    // The most sources the context is asked for; a sound past them takes the voice of a quieter one.
    static constexpr int kMaxVoices = 32;

private:
    AudioDevice() = default;
    struct Voice {
        unsigned source = 0;
        uint64_t serial = 0;
        const engine::AudioClip* clip = nullptr;
        uint64_t frame = 0;
        bool held = false;
        float gain = 0.0f;
    };
    struct Shot {
        unsigned source = 0;
        uint64_t serial = 0;
        float gain = 0.0f;
    };
    struct Buffer {
        std::weak_ptr<engine::AudioClip> clip;
        unsigned buffer = 0;
    };
    unsigned BufferFor(const std::shared_ptr<engine::AudioClip>& clip);
    // A source for a sound of this gain about to start: a free one, a new one while under
    // kMaxVoices, else the voice of the quietest sound quieter than it (stopped). 0 when every
    // sound playing is at least as loud.
    unsigned AcquireSource(float gain);
    void ReleaseSource(unsigned& source);

    std::vector<unsigned> freeSources;
    int sourcesMade = 0;
    bool warnedFull = false;

    void* device = nullptr;
    void* context = nullptr;
    uint64_t frame = 0;
    std::unordered_map<int64_t, Voice> voices;
    std::vector<Shot> shots;
    std::unordered_map<const engine::AudioClip*, Buffer> buffers;
};

} // namespace platform
