/*
 * Records a real session once for each test, then plays altered copies of that recording and
 * checks where the player reports that a run went another way. The fixture drives the session
 * through script lines and through frames played directly, because a replay has to reproduce both.
 * Input and log settings are shared by the whole process, so the fixture puts them back after use.
 * The unaltered copy comes first and must end in the recorded state, which gives the diverging
 * cases their meaning.
 */
#include "app/GameSession.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ScriptRunner.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/player/PlayerInput.h"
#include "game/flight/FlightRules.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

using app::ReplayFile;
using app::ReplayPlayer;
namespace fs = std::filesystem;

namespace {
// A short run recorded in this process: the menu's buttons, a walk down the cabin and back.
class ReplayPlayerTest : public testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, so the
    // folder and the log setting are restored in that case too.
    void SetUp() override {
        engine::Log::SetQuiet(true);
        std::string error;
        ASSERT_TRUE(game::FlightRules::Load(error)) << error;
        dir = fs::temp_directory_path() / ("skycrew-replay-player-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "prefs");
        // Created before the session and outliving it, so the recorder is there from the session's
        // first frame to its end.
        app::ReplayRecorder recorder(dir / "run.replay", "test", std::nullopt, false);
        {
            // The inner block ends the session before the recording is saved and copied below.
            app::GameSession session(dir / "prefs", nullptr);
            std::ostringstream sink;
            app::ScriptRunner play(session, sink, sink);
            // The returning player is a script line here, not a store set aside: a replay plays
            // what the recording holds, and a preference set behind its back is not in it.
            for (const char* line : {"pref FirstLaunchTutorialStarted 1", "wait 4", "try-click DailyOk", "click Button_Start",
                                     "click RouteCard0", "hold Vertical 1", "wait 1.5", "hold Vertical -1", "look 30 0",
                                     "wait 0.5", "release", "frames 3"})
                ASSERT_TRUE(play.RunLine(line, error)) << line << ": " << error;
            // Frames the program plays itself, between lines, as the simulator and the window do.
            // The program also turns the view between frames, as the simulator's player aims.
            engine::Input::SetAxis(engine::Input::Source::Keyboard, engine::Input::AxisIndex("Horizontal"), 1.0f);
            game::PlayerInput* look = app::ReplayRecorder::PlayerLook();
            ASSERT_NE(look, nullptr);
            for (int i = 0; i < 30; ++i) {
                // Turns the view before frames 0, 10 and 20 of these thirty, to 60, 70 and 80. No
                // script line mentions these turns, so the recording has to carry the view itself.
                if (i % 10 == 0) look->SetLookAt({5.0f, 60.0f + static_cast<float>(i), 0.0f});
                // A step of 1/45 s differs from the 1/60 s of the script's frames, so a replay
                // that assumed one fixed step would not match.
                session.Frame(1.0f / 45.0f);
            }
            // Lets go of the Horizontal axis, which would otherwise still be held when the replays
            // start in this same process.
            engine::Input::Reset();
        }
        ASSERT_TRUE(recorder.Save(error)) << error;
        recording = recorder.Recording();
    }
    void TearDown() override {
        engine::Log::SetQuiet(false);
        fs::remove_all(dir);
    }
    fs::path dir;
    ReplayFile recording;
};
} // namespace

TEST_F(ReplayPlayerTest, PlaysTheRunToItsEndStateAndTellsWhereAChangedOneWentAnotherWay) {
    // The waits of 4, 1.5 and 0.5 seconds give about 240, 90 and 30 frames at 1/60 s; with 3 from
    // the frames line and 30 played directly that makes about 393. The cases below index into
    // these frames and rely on there being enough.
    ASSERT_GT(recording.frames.size(), 390u);
    ASSERT_GE(recording.inputs.size(), 4u);
    struct Case {
        const char* what;
        std::function<void(ReplayFile&)> change;
        ReplayPlayer::Outcome outcome;
        std::string message;
    };
    // Index 7 counts from zero in the fixture's list of script lines, as does index 3 in the case
    // that changes a click. Adding or moving a line there means adjusting both. Five frames
    // further on lies within the wait of half a second, and messages number frames from 1, hence
    // the + 6.
    const size_t walkBack = recording.lines[7].beforeFrame; // "hold Vertical -1"
    const Case cases[] = {
        {"as recorded", [](ReplayFile&) {}, ReplayPlayer::Outcome::Same, "the end state is the recorded one"},
        {"another input for the frames between lines",
         [](ReplayFile& f) { f.inputs.back().axes[0][0] = -1.0f; },
         ReplayPlayer::Outcome::Diverged, "it ended in another state: "},
        {"a line that no longer succeeds",
         [](ReplayFile& f) { f.lines[3].text = "click RouteCard9"; },
         ReplayPlayer::Outcome::Diverged, "the line 'click RouteCard9' failed (no button named 'RouteCard9')"},
        {"a frame time other than the line plays",
         [&](ReplayFile& f) { f.frames[walkBack + 5].dt = 0.05f; },
         ReplayPlayer::Outcome::Diverged, "frame " + std::to_string(walkBack + 6) + " lasted 0.016667 s, recorded 0.050000 s"},
        {"the generator elsewhere",
         [](ReplayFile& f) { f.frames[100].randomCheck ^= 1u; },
         ReplayPlayer::Outcome::Diverged, "frame 101 began with the shared random generator elsewhere"},
        {"no calendar readings",
         [](ReplayFile& f) { f.clockReads.clear(); },
         ReplayPlayer::Outcome::Diverged, "the game read the calendar clock where the recording did not"},
        {"the view turned otherwise between frames",
         [](ReplayFile& f) { f.frames[f.frames.size() - 5].look.y += 30.0f; },
         ReplayPlayer::Outcome::Diverged, "it ended in another state: "},
        {"frames missing at the end",
         [](ReplayFile& f) { f.frames.resize(f.frames.size() - 10); },
         ReplayPlayer::Outcome::Diverged, "it ended in another state: "},
    };
    for (const Case& c : cases) {
        // Each case alters its own copy, so one divergence cannot cause the next.
        ReplayFile changed = recording;
        c.change(changed);
        ReplayPlayer player(changed, "run.replay");
        std::ostringstream err;
        const fs::path dump = dir / "end.json";
        EXPECT_EQ(player.Play(nullptr, dump, err), c.outcome) << c.what << ": " << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
        // The end state is written even when the run diverged, so that it can be compared with the
        // recorded one.
        EXPECT_TRUE(fs::exists(dump)) << c.what;
        if (c.outcome == ReplayPlayer::Outcome::Same) {
            // Parsing and dumping again removes differences in white space, since the recorded
            // state is compact text.
            EXPECT_EQ(nlohmann::json::parse(std::ifstream(dump)).dump(), recording.endState);
        }
        // Without this, the file of one case would satisfy the existence check of the next.
        fs::remove(dump);
    }
}
