// What a slider draws follows its value: the stability gauge of the flight HUD, drawn by the
// desktop shell with the offscreen driver, is visibly shorter at 38 % than full.
#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "engine/ui/Slider.h"
#include "game/flow/GameManager.h"
#include "platform/DesktopShell.h"
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include "support/ReturningPlayer.h"

namespace fs = std::filesystem;

namespace {

// Pixels of the gauge's green fill along the middle row of the gauge (top centre of the screen).
int GreenAcrossTheGauge(const fs::path& file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) return -1;
    // The gauge is 34 units high, 36 below the top edge of a 1080-unit-high canvas.
    const int row = static_cast<int>((36.0f + 17.0f) * static_cast<float>(h) / 1080.0f);
    int green = 0;
    for (int x = 0; x < w; ++x) {
        const unsigned char* px = pixels + (static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        if (px[1] > 150 && px[0] < 130 && px[2] < 170) ++green;
    }
    stbi_image_free(pixels);
    return green;
}

class SliderPictureTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        shell = platform::DesktopShell::Open(app::WindowOptions{1280, 720, false, false, true});
        if (!shell) {
            if (std::getenv("CI")) FAIL() << "no GL context could be made";
            GTEST_SKIP() << "no GL context can be made here";
        }
        dir = fs::temp_directory_path() / ("skycrew-slider-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        session = std::make_unique<app::GameSession>(dir / "prefs", shell.get());
        test_support::MarkTutorialSeen();
    }
    void TearDown() override {
        session.reset();
        shell.reset();
        fs::remove_all(dir);
    }
    void Play(const std::string& script) {
        std::ostringstream out, err;
        app::ScriptRunner runner(*session, out, err);
        std::istringstream lines(script);
        std::string line, error;
        while (std::getline(lines, line)) ASSERT_TRUE(runner.RunLine(line, error)) << line << ": " << error;
    }
    std::unique_ptr<app::Presenter> shell;
    std::unique_ptr<app::GameSession> session;
    fs::path dir;
};

} // namespace

TEST_F(SliderPictureTest, StabilityGaugeAt38PercentIsVisiblyShorterThanFull) {
    // Boarded, before the lever: nothing else writes the gauge.
    Play("wait 4\ntry-click DailyOk\nclick Button_Start\nclick RouteCard0\nwait 1");
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    engine::Slider* gauge = gm->planeStability.Get();
    ASSERT_NE(gauge, nullptr);
    const fs::path full = dir / "full.png", low = dir / "low.png";
    gauge->SetValue(1.0f);
    Play("frames 2\nscreenshot " + full.string());
    gauge->SetValue(0.38f);
    Play("frames 2\nscreenshot " + low.string());
    const int fullGreen = GreenAcrossTheGauge(full);
    const int lowGreen = GreenAcrossTheGauge(low);
    // 620 of 1920 units at 1280 pixels is about 410 pixels, less the caption over its middle.
    ASSERT_GT(fullGreen, 200);
    EXPECT_GT(lowGreen, 0);
    EXPECT_NEAR(static_cast<double>(lowGreen) / fullGreen, 0.38, 0.12) << lowGreen << " of " << fullGreen;
}
