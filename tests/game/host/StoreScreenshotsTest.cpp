/*
 * Checks that the screenshot component reports failure when no capture is installed, and otherwise
 * passes on a fixed file name and a scale of at least 1. The capture used here records its
 * arguments and writes no file.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ScreenCapture.h"
#include "game/host/StoreScreenshots.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

class RecordingCapture : public engine::ScreenCapture {
public:
    bool Capture(const std::string& path, int superSize) override {
        taken.emplace_back(path, superSize);
        return true;
    }
    std::vector<std::pair<std::string, int>> taken;
};

TEST(StoreScreenshotsTest, SavesScreenshotPngAtTheSuperSizeAndAtLeastOnce) {
    engine::Engine eng;
    eng.RegisterScene(0, "Game", [](engine::Scene& s) { s.CreateObject("Shots")->AddComponent<game::StoreScreenshots>(); });
    eng.LoadSceneNow(0);
    auto* shots = eng.scene()->Find("Shots")->GetComponent<game::StoreScreenshots>();
    EXPECT_FALSE(shots->Capture()) << "no window: nothing saved";
    RecordingCapture capture;
    // Installed as a raw pointer to a local, so it has to be taken out again before the test
    // returns.
    engine::ScreenCapture::Install(&capture);
    // 1 and 3 pass through unchanged, while 0 and -2 are raised to 1, giving 1, 3, 1, 1.
    for (int size : {1, 3, 0, -2}) {
        shots->superSize = size;
        EXPECT_TRUE(shots->Capture());
    }
    engine::ScreenCapture::Install(nullptr);
    const std::vector<std::pair<std::string, int>> expected = {
        {"screenshot.png", 1}, {"screenshot.png", 3}, {"screenshot.png", 1}, {"screenshot.png", 1}};
    EXPECT_EQ(capture.taken, expected);
}

} // namespace
