#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound: 16-bit samples, mono or stereo, at a sample rate. Clips come from WAV files under
// assets/audio or are generated (tones, noise) by name.
class AudioClip {
public:
    enum class Wave { Sine, Square, Triangle, Saw };

    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

    const std::string& name() const { return clipName; }
    int frequency() const { return rate; }
    int channels() const { return channelCount; }
    // Frames (one sample per channel).
    int samples() const { return static_cast<int>(data.size() / static_cast<size_t>(channelCount)); }
    float length() const { return static_cast<float>(samples()) / static_cast<float>(rate); }
    const std::vector<int16_t>& Data() const { return data; }

    // The packaged sound of that name, assets/audio/<name>.wav. A missing or unreadable file
    // is logged and gives a silent clip of that name. Cached for the process.
    static std::shared_ptr<AudioClip> Load(std::string_view name);
    // A sound made by recipe from its name: "beep", "click", "shutter", "noise", "hum",
    // "whoosh", "alarm", "thud"; any other name gives a short tone pitched by the name.
    static std::shared_ptr<AudioClip> Generate(std::string_view name);
    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds = 0.1f, int sampleRate = 22050);
    static std::shared_ptr<AudioClip> Tone(std::string name, float hertz, float seconds, float volume = 0.5f,
                                           Wave wave = Wave::Sine, int sampleRate = 22050);
    static std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float volume = 0.5f,
                                            float smoothing = 0.0f, int sampleRate = 22050);
    // Parses a RIFF/WAVE file (PCM 8 or 16 bit, 1 or 2 channels). Null with a reason on bad data.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes,
                                              std::string* error = nullptr);

private:
    std::string clipName;
    int rate;
    int channelCount;
    std::vector<int16_t> data;
};

} // namespace engine
