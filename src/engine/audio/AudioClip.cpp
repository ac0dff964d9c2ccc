/*
 * Makes sounds as 16-bit samples in memory, computed from a formula or decoded from a WAV file.
 * Tone, Noise and the recipes in Generate render through synth, which asks a function for one
 * value per sample. Load tries its cache, then the asset file through FromWav, and last falls back
 * to silence, so its callers get a clip for any name. FromWav itself returns null with a reason,
 * which Load puts into its warning.
 */
#include "engine/audio/AudioClip.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;

// Clamping comes first so that a loud value flattens instead of overflowing the cast: 1.5 gives
// 32767, just as 1.0 does.
int16_t toSample(float v) { return static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); }

// WAV numbers are stored low byte first; joining them by hand works for any alignment and host
// byte order. Bytes 44 AC 00 00 (hex) read as 44100. The caller must make sure that four bytes are
// there.
uint32_t read32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t read16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// A tiny deterministic generator for noise recipes.
struct Lcg {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // Uses the upper 24 bits, as the low bits of such a generator repeat after short periods.
        // The result runs from -1 for 0 to 1 for 16777215.
        return static_cast<float>(state >> 8) / 8388607.5f - 1.0f;
    }
};

// Calls f once per sample in rising order, which Noise relies on because its function carries
// state along. The arguments are the time in seconds and the position in the clip from 0 to just
// below 1. Even a length of 0 yields one sample.
std::vector<int16_t> synth(float seconds, int rate, const auto& f) {
    auto n = static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(rate)));
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        out[i] = toSample(f(t, static_cast<float>(i) / static_cast<float>(n)));
    }
    return out;
}
} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : clipName(std::move(name)), rate(std::max(1, sampleRate)), channelCount(std::clamp(channels, 1, 2)),
      data(std::move(samples)) {
    // Stereo samples come in pairs, so an odd one at the end is dropped: 7 values become 6.
    if (data.size() % static_cast<size_t>(channelCount)) data.resize(data.size() - 1);
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float hertz, float seconds, float volume, Wave wave,
                                           int sampleRate) {
    auto samples = synth(seconds, sampleRate, [&](float t, float frac) {
        // The place within the current cycle, from 0 to just below 1: 880 Hz at 0.001 s gives
        // 0.88.
        float phase = std::fmod(t * hertz, 1.0f);
        float v = 0.0f;
        switch (wave) {
        case Wave::Sine: v = std::sin(kTwoPi * phase); break;
        case Wave::Square: v = phase < 0.5f ? 1.0f : -1.0f; break;
        case Wave::Triangle: v = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
        case Wave::Saw: v = 2.0f * phase - 1.0f; break;
        }
        // Short ramps at both ends keep the edges free of clicks.
        float edge = std::min({1.0f, frac * 50.0f, (1.0f - frac) * 50.0f});
        // The ramps take 2% of the length each, which is 4 ms at both ends of a 0.2 s tone.
        return v * volume * edge;
    });
    return std::make_shared<AudioClip>(std::move(name), sampleRate, 1, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Noise(std::string name, float seconds, float volume, float smoothing,
                                            int sampleRate) {
    // The fixed seed makes equal arguments give equal samples.
    Lcg rng{12345u};
    float last = 0.0f;
    // At 1 no fresh noise would enter, and the clip would stay at its starting value of 0.
    float keep = std::clamp(smoothing, 0.0f, 0.99f);
    auto samples = synth(seconds, sampleRate, [&](float, float frac) {
        last = last * keep + rng.Next() * (1.0f - keep);
        float edge = std::min({1.0f, frac * 50.0f, (1.0f - frac) * 50.0f});
        // Smoothing also quietens the noise, and the division brings level back: a keep of 0.9
        // divides by 0.19, about 5.3 times louder. Peaks beyond full scale are clamped in
        // toSample.
        return last * volume * edge / std::max(0.1f, 1.0f - keep * 0.9f);
    });
    return std::make_shared<AudioClip>(std::move(name), sampleRate, 1, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Generate(std::string_view name) {
    const int rate = 22050;
    std::string n(name);
    if (name == "beep") return Tone(n, 880.0f, 0.15f, 0.4f);
    if (name == "click") return Noise(n, 0.03f, 0.6f);
    if (name == "noise") return Noise(n, 1.0f, 0.3f);
    if (name == "hum") return Tone(n, 110.0f, 2.0f, 0.3f, Wave::Triangle);
    if (name == "alarm") return Tone(n, 660.0f, 0.6f, 0.35f, Wave::Square);
    if (name == "whoosh") return Noise(n, 0.8f, 0.5f, 0.9f);
    if (name == "shutter") {
        Lcg rng{777u};
        auto s = synth(0.25f, rate, [&](float t, float) {
            // Two decaying bursts, the second starting at 0.12 s with 0.7 of the strength. The
            // comparison counts as 0 or 1 and mutes the second burst until then.
            float env = std::exp(-t * 60.0f) + 0.7f * std::exp(-std::max(0.0f, t - 0.12f) * 80.0f) * (t > 0.12f);
            return rng.Next() * env * 0.7f;
        });
        return std::make_shared<AudioClip>(n, rate, 1, std::move(s));
    }
    if (name == "thud") {
        auto s = synth(0.35f, rate, [](float t, float) { return std::sin(kTwoPi * 60.0f * t) * std::exp(-t * 12.0f) * 0.8f; });
        return std::make_shared<AudioClip>(n, rate, 1, std::move(s));
    }
    // Any other name gets a tone pitched by a hash of its characters, from 300 to 899 Hz, so a
    // name sounds the same each time: a remainder of 250 gives 550 Hz. The cast keeps characters
    // above 127 from being sign-extended.
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return Tone(n, 300.0f + static_cast<float>(h % 600u), 0.2f, 0.3f);
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds, int sampleRate) {
    auto n = static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(sampleRate)));
    return std::make_shared<AudioClip>(std::move(name), sampleRate, 1, std::vector<int16_t>(n, 0));
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
    // Silent replacements are kept too, so a missing sound is searched for and warned about once,
    // and a file added later is not noticed.
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<AudioClip> clip;
    const std::string file = "audio/" + std::string(name) + ".wav";
    if (auto path = Resources::Locate(file)) {
        std::ifstream in(*path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        clip = FromWav(std::string(name), bytes, &error);
        if (!clip) Log::Warning("Sound \"" + std::string(name) + "\": " + path->string() + " unreadable (" + error + "); it stays silent");
    } else {
        Log::Warning("Sound \"" + std::string(name) + "\": no " + file + " among the assets; it stays silent");
    }
    if (!clip) clip = Silent(std::string(name));
    cache.emplace(std::string(name), clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> b, std::string* error) {
    auto fail = [error](const char* why) -> std::shared_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    if (b.size() < 12 || std::string_view(reinterpret_cast<const char*>(b.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(b.data() + 8), 4) != "WAVE")
        return fail("not a RIFF/WAVE file");
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::span<const uint8_t> pcm;
    bool haveFormat = false, haveData = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id(reinterpret_cast<const char*>(b.data() + at), 4);
        uint32_t size = read32(b, at + 4);
        size_t body = at + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap, whereas
        // body + size could overflow where size_t has 32 bits.
        if (size > b.size() - body) {
            if (id != "data") return fail("chunk runs past the end of the file");
            size = static_cast<uint32_t>(b.size() - body); // a truncated data chunk keeps what is there
        }
        if (id == "fmt ") {
            // The fields read below reach up to byte 15 of the chunk.
            if (size < 16) return fail("format chunk too short");
            format = read16(b, body);
            channels = read16(b, body + 2);
            rate = read32(b, body + 4);
            bits = read16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            pcm = b.subspan(body, size);
            haveData = true;
        }
        // Chunks are padded to an even length that their size leaves out: a size of 5 moves on by
        // 6.
        at = body + size + (size & 1u);
    }
    // Checked after the walk, so the two chunks may come in either order and other chunks are
    // skipped.
    if (!haveFormat || !haveData) return fail("format or data chunk missing");
    if (format != 1) return fail("only PCM is supported");
    if (channels < 1 || channels > 2) return fail("only mono and stereo are supported");
    if (bits != 8 && bits != 16) return fail("only 8 and 16 bit samples are supported");
    if (rate < 1000 || rate > 192000) return fail("sample rate out of range");
    std::vector<int16_t> samples;
    if (bits == 16) {
        samples.resize(pcm.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(read16(pcm, i * 2));
    } else {
        samples.resize(pcm.size());
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((pcm[i] - 128) * 256);
    }
    // Drops an incomplete last frame, 5 stereo samples becoming 4. The channel check above rules
    // out a division by zero.
    samples.resize(samples.size() - samples.size() % channels);
    if (samples.empty()) return fail("no samples");
    return std::make_shared<AudioClip>(std::move(name), static_cast<int>(rate), channels, std::move(samples));
}

} // namespace engine
