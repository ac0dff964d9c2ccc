#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "platform/AudioDevice.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

// More looping sounds than there are voices, each a little louder than the one before.
class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        Engine::SetAudioPaused(false);
        device = platform::AudioDevice::Open();
        if (!device) GTEST_SKIP() << "no OpenAL device here";
        const auto tone = AudioClip::Tone("t", 440, 1.0f);
        scene.BeginBatch();
        for (int i = 0; i < kSounds; ++i) {
            AudioSource* s = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->loop = true;
            s->clip = tone;
            s->volume = 0.01f * static_cast<float>(i + 1);
            sources.push_back(s);
        }
        scene.EndBatch();
    }
    static constexpr int kSounds = platform::AudioDevice::kMaxVoices + 8;
    Scene scene{"Test", 0};
    std::unique_ptr<platform::AudioDevice> device;
    std::vector<AudioSource*> sources;
};

TEST_F(AudioDeviceTest, SilentSourcesHoldNoVoice) {
    device->Update();
    EXPECT_EQ(device->ActiveVoices(), 0);
    sources[3]->Play();
    device->Update();
    EXPECT_EQ(device->ActiveVoices(), 1);
    sources[3]->Stop();
    device->Update();
    EXPECT_EQ(device->ActiveVoices(), 0);
}

TEST_F(AudioDeviceTest, PastTheLastVoiceTheQuietestGiveWayAndComeBackWhenOnesAreFree) {
    // Quietest first: each louder sound past the cap takes the voice of a quieter one.
    for (AudioSource* s : sources) {
        s->Play();
        device->Update();
        EXPECT_LE(device->ActiveVoices(), platform::AudioDevice::kMaxVoices);
    }
    EXPECT_EQ(device->ActiveVoices(), platform::AudioDevice::kMaxVoices);
    // A sound quieter than every one playing gets no voice, and the game's side still plays it.
    sources[0]->Stop();
    device->Update();
    sources[0]->volume = 0.0001f;
    sources[0]->Play();
    device->Update();
    EXPECT_EQ(device->ActiveVoices(), platform::AudioDevice::kMaxVoices);
    EXPECT_TRUE(sources[0]->isPlaying());
    // The loud ones stop: the left-out looping sounds take the voices back.
    for (int i = kSounds - 8; i < kSounds; ++i) sources[static_cast<size_t>(i)]->Stop();
    device->Update();
    device->Update();
    EXPECT_EQ(device->ActiveVoices(), platform::AudioDevice::kMaxVoices);
    for (AudioSource* s : sources) s->Stop();
    device->Update();
    EXPECT_EQ(device->ActiveVoices(), 0);
}

TEST_F(AudioDeviceTest, OneShotsPastTheLastVoiceNeverCrash) {
    for (AudioSource* s : sources) s->Play();
    device->Update();
    const auto shot = AudioClip::Tone("shot", 880, 0.2f);
    for (int i = 0; i < 3 * platform::AudioDevice::kMaxVoices; ++i) sources[static_cast<size_t>(i % kSounds)]->PlayOneShot(shot, 4.0f);
    device->Update();
    EXPECT_EQ(device->ActiveVoices(), platform::AudioDevice::kMaxVoices);
}

} // namespace
