/*
 * Tests the audio classes from data to playback without an output device: WAV bytes are decoded
 * into clips, JSON text into mixer groups, and a source in a bare scene is moved along by calling
 * Advance. Malformed input must be refused with a reason, while a missing packaged sound yields a
 * silent clip. Volume checks follow the gain through source, group, parent group and listener. The
 * pause flag and the listener volume are static, so tests that change them put them back.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds a WAV file in memory with the usual 44-byte header followed by the samples. The last
// parameter lets the data chunk lie about its size; the default, all bits set, means the true
// size.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, std::vector<uint8_t> pcm,
                         uint32_t claimedDataSize = 0xFFFFFFFF) {
    std::vector<uint8_t> b;
    b.reserve(44 + pcm.size());
    // WAV numbers are little-endian, so the lowest byte goes first whatever the machine's own
    // order.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i])); };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
    // samples.
    put32(static_cast<uint32_t>(36 + pcm.size()));
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(format);
    put16(channels);
    put32(rate);
    // Bytes per second, such as 8000 * 1 * 16 / 8 = 16000 for 16-bit mono; the next field is the
    // bytes of one frame, 2 in that case.
    put32(rate * channels * bits / 8);
    put16(static_cast<uint16_t>(channels * bits / 8));
    put16(bits);
    tag("data");
    put32(claimedDataSize == 0xFFFFFFFF ? static_cast<uint32_t>(pcm.size()) : claimedDataSize);
    b.insert(b.end(), pcm.begin(), pcm.end());
    return b;
}

TEST(AudioClipTest, ReadsPcmWavFiles) {
    auto clip = AudioClip::FromWav("t", Wav(1, 1, 8000, 16, {0x00, 0x40, 0x00, 0xC0}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_EQ(clip->Data()[0], 0x4000);
    // The bytes 00 C0 read low byte first are 0xC000, which as a signed sample is -16384.
    EXPECT_EQ(clip->Data()[1], static_cast<int16_t>(0xC000));
    auto stereo8 = AudioClip::FromWav("t", Wav(1, 2, 8000, 8, {128, 255, 0, 128}));
    ASSERT_TRUE(stereo8);
    EXPECT_EQ(stereo8->channels(), 2);
    // Samples are counted per channel: four bytes in two channels make two.
    EXPECT_EQ(stereo8->samples(), 2);
    // 8-bit WAV samples are unsigned with silence at 128, so 255 becomes (255 - 128) * 256 =
    // 32512. Channels are interleaved, which makes this the second channel of the first frame.
    EXPECT_EQ(stereo8->Data()[1], 127 * 256);
}

TEST(AudioClipTest, RefusesBadWavFilesWithAReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The zero-filled case is as long as a full header, so it is not refused for being short.
    // Format 3 is the WAV code for floating-point samples; only integer PCM is read.
    std::vector<Case> cases = {
        {"empty", {}},
        {"not riff", std::vector<uint8_t>(44, 0)},
        {"float samples", Wav(3, 1, 8000, 32, {0, 0, 0, 0})},
        {"six channels", Wav(1, 6, 8000, 16, {0, 0})},
        {"24-bit", Wav(1, 1, 8000, 24, {0, 0, 0})},
        {"no samples", Wav(1, 1, 8000, 16, {})},
        {"zero rate", Wav(1, 1, 0, 16, {0, 0})},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav("t", c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // A data chunk claiming more than the file holds keeps what is there.
    auto truncated = AudioClip::FromWav("t", Wav(1, 1, 8000, 16, {1, 0, 2, 0}, 1000));
    ASSERT_TRUE(truncated);
    // The header claims 1000 bytes but four are present, which gives two 16-bit samples.
    EXPECT_EQ(truncated->samples(), 2);
}

TEST(AudioClipTest, GeneratedClipsHaveSound) {
    auto a = AudioClip::Generate("shutter");
    EXPECT_GT(a->length(), 0.1f);
    int peak = 0;
    for (int16_t s : a->Data()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000);
    auto tone = AudioClip::Tone("t", 440, 0.5f, 0.5f, AudioClip::Wave::Square, 8000);
    // Half a second at 8000 samples a second.
    EXPECT_EQ(tone->samples(), 4000);
}

TEST(AudioClipTest, PackagedSoundsAreCachedByNameAndAMissingOneIsSilent) {
    auto a = AudioClip::Load("Camera");
    // Compares the pointers, so the second load must return the very same clip.
    EXPECT_EQ(a, AudioClip::Load("Camera"));
    int peak = 0;
    for (int16_t s : a->Data()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << "the packaged file, not a stand-in";

    auto missing = AudioClip::Load("NoSuchSound");
    // A missing sound is a real clip with its name and some length, so callers can play it without
    // a null check.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->name(), "NoSuchSound");
    EXPECT_GT(missing->samples(), 0);
    for (int16_t s : missing->Data()) ASSERT_EQ(s, 0);
    // A path leaving the assets folder is no sound either.
    auto outside = AudioClip::Load("../../CMakeLists");
    for (int16_t s : outside->Data()) ASSERT_EQ(s, 0);
}

TEST(AudioMixerTest, ParsesGroupsAndExposedVolumes) {
    std::string error;
    auto mixer = AudioMixer::Parse(R"({"name": "GameAudio", "groups": [
        {"name": "Master"},
        {"name": "Music", "parent": "Master", "parameter": "MusicVolume"},
        {"name": "Effects", "parent": "Master", "volume": -6, "parameter": "SoundVolume"}]})",
                                   &error);
    ASSERT_TRUE(mixer) << error;
    auto music = mixer->FindMatchingGroups("Music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]->path(), "Master/Music");
    // Names match whole, not by prefix, and an empty name matches every group.
    EXPECT_TRUE(mixer->FindMatchingGroups("Mus").empty());
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), 3u);

    // Starts at a value the mixer does not hold, so a GetFloat that wrote nothing would be
    // noticed.
    float db = 1;
    EXPECT_TRUE(mixer->GetFloat("SoundVolume", db));
    EXPECT_EQ(db, -6.0f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -80.0f));
    // -80 dB is the floor and gives exactly zero; the plain formula would still leave 0.0001.
    EXPECT_EQ(music[0]->Gain(), 0.0f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", 3.0f));
    // Decibels become gain as 10^(dB / 20), so 3 dB gives about 1.4125.
    EXPECT_NEAR(music[0]->Gain(), 1.4125f, 1e-3f);
    EXPECT_FALSE(mixer->SetFloat("Nope", 0.0f));
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::nanf("")));
    // Clearing returns the parameter to the group's own level, here 0 dB since Music sets none,
    // which is a gain of 1.
    EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
    EXPECT_NEAR(music[0]->Gain(), 1.0f, 1e-6f);
    // The parent's level multiplies in.
    mixer->FindMatchingGroups("Master")[0]->volumeDb = -20.0f;
    // -20 dB on Master is a gain of 0.1, multiplied by 1 for Music.
    EXPECT_NEAR(music[0]->Gain(), 0.1f, 1e-5f);
}

TEST(AudioMixerTest, RefusesMalformedMixers) {
    // Covers text that is no object, a list without groups, a group without a name, an unknown
    // parent, and values of the wrong type. 1e300 is a valid JSON number but too large for a
    // float.
    for (const char* text : {"", "[]", R"({"groups": []})", R"({"groups": [{"parent": "X"}]})",
                             R"({"groups": [{"name": "A", "parent": "B"}]})",
                             R"({"groups": [{"name": "A", "volume": "loud"}]})",
                             R"({"name": 5, "groups": [{"name": "A"}]})",
                             R"({"name": null, "groups": [{"name": "A"}]})",
                             R"({"name": ["A"], "groups": [{"name": "A"}]})",
                             R"({"groups": [{"name": "A", "volume": 1e300}]})",
                             R"({"groups": [{"name": {"x": 1}}]})"}) {
        std::string error;
        EXPECT_FALSE(AudioMixer::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(AudioMixer::Load("audio/NoSuchMixer"));
    // Nesting far deeper than any call stack could follow.
    const std::string deep = R"({"groups": [{"name": "A", "x": )" + std::string(50000, '[') + std::string(50000, ']') + "}]}";
    // The balanced text is valid JSON and the extra key is ignored, so group A is still read. The
    // unclosed one below must be refused and not crash.
    auto nested = AudioMixer::Parse(deep);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->FindMatchingGroups("A").size(), 1u);
    EXPECT_FALSE(AudioMixer::Parse(std::string(50000, '[')));
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SetAudioPaused(false);
        // Inside a batch the component is not enabled until EndBatch, so playOnAwake, which is on
        // by default, can be switched off in time.
        scene.BeginBatch();
        source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = AudioClip::Tone("t", 440, 1.0f);
        scene.EndBatch();
    }
    void TearDown() override { Engine::SetAudioPaused(false); }
    Scene scene{"Test", 0};
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysToTheEndOfTheClipUnlessLooping) {
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->Advance(0.6f);
    EXPECT_NEAR(source->time(), 0.6f, 1e-4f);
    // The steps add up to 1.2 seconds, past the end of the one-second clip.
    source->Advance(0.6f);
    EXPECT_FALSE(source->isPlaying());
    source->loop = true;
    source->Play();
    source->Advance(2.5f);
    EXPECT_TRUE(source->isPlaying());
    // Looping wraps the time: 2.5 seconds are two full passes and half of a third.
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

TEST_F(AudioSourceTest, GlobalPauseHoldsPlaybackUnlessTheSourceIgnoresIt) {
    source->Play();
    Engine::SetAudioPaused(true);
    source->Advance(0.5f);
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(source->IsHeld());
    // Takes effect while already playing: the held source moves on from where it stood, without
    // another Play.
    source->ignoreListenerPause = true;
    source->Advance(0.5f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWhileInactive) {
    source->clip.reset();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->clip = AudioClip::Tone("t", 440, 1.0f);
    source->gameObject()->SetActive(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->gameObject()->SetActive(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false); // disabling stops it
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
    scene.BeginBatch();
    auto* auto_ = scene.CreateObject("Auto")->AddComponent<AudioSource>();
    auto_->clip = AudioClip::Tone("t", 440, 1.0f);
    // The clip is assigned before the batch ends, so it is there when enabling starts playback.
    scene.EndBatch();
    EXPECT_TRUE(auto_->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndRecycleTheOldestSlot) {
    auto shot = AudioClip::Tone("s", 440, 0.2f);
    // Two more than there are slots, so the last two have to take over slots in use.
    for (int i = 0; i < AudioSource::MaxOneShots + 2; ++i) source->PlayOneShot(shot, 0.5f);
    int used = 0;
    // A serial of 0 marks a free slot; the comparison adds 1 for each used one.
    for (const auto& s : source->OneShots()) used += s.serial != 0;
    EXPECT_EQ(used, AudioSource::MaxOneShots);
    source->Advance(0.3f);
    for (const auto& s : source->OneShots()) EXPECT_EQ(s.serial, 0u);
}

TEST_F(AudioSourceTest, VolumeGoesThroughTheMixerGroupAndListener) {
    auto mixer = AudioMixer::Parse(R"({"groups": [{"name": "Effects", "volume": -20}]})");
    source->outputAudioMixerGroup = mixer->FindMatchingGroups("Effects")[0];
    source->volume = 0.5f;
    AudioListener::volume = 0.5f;
    // Source 0.5, listener 0.5 and -20 dB, a factor of 0.1, multiply to 0.025.
    EXPECT_NEAR(source->EffectiveVolume(), 0.025f, 1e-5f);
    AudioListener::volume = 1.0f;
    source->mute = true;
    EXPECT_EQ(source->EffectiveVolume(), 0.0f);
}

TEST_F(AudioSourceTest, DistanceGainFollowsTheRolloffAndSpatialBlend) {
    source->spatialBlend = 1.0f;
    source->minDistance = 2.0f;
    source->maxDistance = 18.0f;
    source->rolloffMode = AudioSource::Rolloff::Linear;
    EXPECT_EQ(source->DistanceGain(1.0f), 1.0f);
    // Linear rolloff falls from 1 at the minimum to 0 at the maximum distance: (18 - 10) / (18 -
    // 2) = 0.5.
    EXPECT_NEAR(source->DistanceGain(10.0f), 0.5f, 1e-5f);
    EXPECT_EQ(source->DistanceGain(30.0f), 0.0f);
    source->rolloffMode = AudioSource::Rolloff::Logarithmic;
    // Logarithmic rolloff is minimum over distance: 2 / 4 = 0.5.
    EXPECT_NEAR(source->DistanceGain(4.0f), 0.5f, 1e-5f);
    source->spatialBlend = 0.0f;
    // With no spatial blend distance has no effect, even far beyond the maximum.
    EXPECT_EQ(source->DistanceGain(100.0f), 1.0f);
}

} // namespace
