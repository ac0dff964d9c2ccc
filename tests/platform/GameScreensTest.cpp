// Smoke tests of what a player sees: the real menu and the cabin in flight, drawn by the desktop
// shell with the offscreen driver, written as PNG screenshots and read back.
#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "platform/DesktopShell.h"
#include "platform/FontAtlas.h"
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <unistd.h>
#include "support/ReturningPlayer.h"

namespace fs = std::filesystem;

namespace {

// The zeros stay when the file can't be opened, so the caller's size checks fail instead of
// reading no pixels.
struct Picture {
    int width = 0, height = 0;
    size_t distinctColours = 0;
};

Picture Read(const fs::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
    if (!pixels) return p;
    std::set<uint32_t> colours;
    // Every seventh pixel is enough: 131,658 samples of a 1280 × 720 picture. A row is not a
    // multiple of 7 wide, so the sampled columns shift from row to row.
    for (int i = 0; i < p.width * p.height; i += 7) {
        const unsigned char* px = pixels + static_cast<size_t>(i) * 4;
        // Keeps the top five bits of each channel, packed into a 15-bit key, so slight shading
        // doesn't count as a new colour: 200 and 207 both become 25, while 208 becomes 26. Alpha
        // is left out.
        colours.insert(static_cast<uint32_t>(px[0] >> 3) << 10 | static_cast<uint32_t>(px[1] >> 3) << 5 | (px[2] >> 3));
    }
    p.distinctColours = colours.size();
    stbi_image_free(pixels);
    return p;
}

class GameScreensTest : public testing::Test {
protected:
    void SetUp() override {
        // The last 0 keeps a driver that the environment has already chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        shell = platform::DesktopShell::Open(platform::WindowOptions{1280, 720, false, false, true});
        if (!shell) {
            // CI has Mesa's offscreen driver: there the missing window is a failure, not a skip.
            if (std::getenv("CI")) FAIL() << "no GL context could be made";
            GTEST_SKIP() << "no GL context can be made here";
        }
        dir = fs::temp_directory_path() / ("skycrew-screens-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        session = std::make_unique<app::GameSession>(dir / "prefs", shell.get());
        test_support::MarkTutorialSeen();
    }
    void TearDown() override {
        // The session was given a bare pointer to the shell, so it goes first; the folder with its
        // prefs goes last.
        session.reset();
        shell.reset();
        fs::remove_all(dir);
    }
    // Runs one script command per line. A failed line ends the script, but the ASSERT only leaves
    // this helper, so the calling test goes on.
    void Play(const std::string& script) {
        std::ostringstream out, err;
        app::ScriptRunner runner(*session, out, err);
        std::istringstream lines(script);
        std::string line, error;
        while (std::getline(lines, line)) ASSERT_TRUE(runner.RunLine(line, error)) << line << ": " << error;
    }
    std::unique_ptr<platform::Presenter> shell;
    std::unique_ptr<app::GameSession> session;
    fs::path dir;
};

} // namespace

TEST_F(GameScreensTest, TheMenuAndTheCabinInFlightAreDrawn) {
    const fs::path menu = dir / "menu.png", cabin = dir / "cabin.png";
    Play("wait 4\nclick DailyOk\nframes 2\nscreenshot " + menu.string() +
         "\nclick Button_Start\nclick RouteCard0\nwait 1\nscreenshot " + cabin.string());
    for (const fs::path& file : {menu, cabin}) {
        Picture p = Read(file);
        EXPECT_EQ(p.width, 1280) << file;
        EXPECT_EQ(p.height, 720) << file;
        // A picture of a single flat colour would count 1.
        EXPECT_GT(p.distinctColours, 40u) << file << " looks blank";
    }
}

TEST_F(GameScreensTest, EveryTextOfTheGameHasAGlyph) {
    Play("wait 4");
    // A separate atlas from the shell's, so the counts don't depend on what has been drawn so far.
    platform::FontAtlas::ScratchContext context;
    platform::FontAtlas atlas;
    atlas.AddScene(*session->Scene());
    atlas.AddLanguageTable();
    std::string error;
    ASSERT_TRUE(atlas.Build(error)) << error;
    EXPECT_GT(atlas.CharacterCount(), 100u);
    EXPECT_EQ(atlas.MissingCount(), 0u) << "some characters would show as boxes";
}
