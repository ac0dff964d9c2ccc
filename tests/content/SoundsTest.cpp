/*
 * Checks the list of sound names against the audio folder in both directions: each name must have
 * a WAV file that decodes to mono 22050 Hz sound of reasonable length and level, and each WAV file
 * must have a name in the list.
 */
#include "content/AudioBuilder.h"
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

namespace {

// A file that cannot be opened gives an empty vector, which the WAV reader refuses with a reason.
std::vector<uint8_t> Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(SoundsTest, EveryNamedSoundIsAPackagedFileThatDecodesToSound) {
    std::set<std::string> listed;
    for (std::string_view name : content::SoundNames()) {
        SCOPED_TRACE(std::string(name));
        // Collected with the extension so that it compares directly with the file names on disk in
        // the last loop.
        listed.insert(std::string(name) + ".wav");
        auto path = engine::Resources::Locate("audio/" + std::string(name) + ".wav");
        ASSERT_TRUE(path) << "missing from assets/audio";
        std::string error;
        auto clip = engine::AudioClip::FromWav(std::string(name), Bytes(*path), &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_GT(clip->length(), 0.03f);
        EXPECT_LT(clip->length(), 12.0f) << "keep packaged sounds short";
        int peak = 0;
        // Widened to int before abs, so the lowest sample, -32768, becomes 32768 and fails the
        // clipping check below.
        for (int16_t s : clip->Data()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << "audible";
        EXPECT_LT(peak, 32767) << "not clipped";
    }
    // No stray file that nothing names.
    for (const auto& entry : std::filesystem::directory_iterator(engine::Resources::Root() / "audio"))
        if (entry.path().extension() == ".wav") {
            EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path();
        }
}
