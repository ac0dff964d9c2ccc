/*
 * Runs a recorded game through a fresh session and tells whether it comes out the same. Play
 * restores the starting conditions, installs the input, pointer and clock hooks, then works
 * through script lines and frames; the input hook leads back into OnFrame, which checks the frame
 * and feeds it what was recorded. Cursors for frames, pointer events and clock readings only move
 * forward through the recording. The first mismatch is kept as text and ends the loop; the final
 * states are compared only when nothing diverged before.
 */
#include "app/ReplayPlayer.h"
#include "app/GameSession.h"
#include "app/ReplayRecorder.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "game/player/PlayerInput.h"
#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace app {

namespace {
namespace fs = std::filesystem;

// The first place two state dumps differ, as a dump path with both values.
std::string firstDifference(const nlohmann::json& a, const nlohmann::json& b, const std::string& at) {
    if (a == b) return {};
    if (!(a.is_object() && b.is_object()) && !(a.is_array() && b.is_array()))
        return (at.empty() ? std::string("the state") : at) + " was " + a.dump() + ", now " + b.dump();
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            const std::string path = at.empty() ? it.key() : at + "." + it.key();
            if (!b.contains(it.key())) return path + " is missing";
            if (std::string d = firstDifference(*it, b.at(it.key()), path); !d.empty()) return d;
        }
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!a.contains(it.key())) return (at.empty() ? it.key() : at + "." + it.key()) + " is new";
        return {};
    }
    // Shared positions are compared before lengths: [1,2,3] against [1,5] at path list gives
    // "list.1 was 2, now 5", not the count.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (std::string d = firstDifference(a[i], b[i], at + "." + std::to_string(i)); !d.empty()) return d;
    if (a.size() != b.size()) return at + " had " + std::to_string(a.size()) + " entries, now " + std::to_string(b.size());
    return {};
}

// A folder of the replay's own for the stored preferences; removed with everything in it.
class TempFolder {
public:
    // mkdtemp fills in the X's within pattern itself, so pattern holds the real path afterwards.
    // The member is set only on success, which leaves the destructor nothing to remove after a
    // failure.
    bool Make(std::string& error) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/skycrew-replay-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            error = "no folder for the replay's preferences could be made in " + fs::path(pattern).parent_path().string() +
                    ": " + std::strerror(errno);
            return false;
        }
        path = pattern;
        return true;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

// Takes the first word, split at spaces and tabs: "  dump out.json" gives "dump", a blank line
// gives an empty string.
std::string commandOf(const std::string& line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    const std::size_t end = line.find_first_of(" \t", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};
} // namespace

// Only a reference to the recording is kept, so it must outlive the player.
ReplayPlayer::ReplayPlayer(const ReplayFile& recording, std::string n) : file(recording), name(std::move(n)) {}

// The hooks capture this and must not outlive it. Play removes them on its usual way out; this
// covers an exception. The clock is reset only while this object is still its source.
ReplayPlayer::~ReplayPlayer() {
    engine::Input::SetFrameHook(nullptr);
    engine::UiEvents::SetPointerHook(nullptr);
    if (engine::WallClock::CurrentSource() == this) engine::WallClock::SetSource(nullptr);
}

int ReplayPlayer::ExitCode(Outcome o) {
    switch (o) {
    case Outcome::Same:
    case Outcome::Stopped: return 0;
    case Outcome::Diverged: return 3;
    default: return 1;
    }
}

// Keeps the first reason, as later mismatches tend to follow from it. A non-empty text also stops
// Play's loop before its next line or frame.
void ReplayPlayer::Diverge(std::string why) {
    if (divergence.empty()) divergence = std::move(why);
}

// Runs from the input frame hook and is the one place that advances nextFrame, so Play's loop
// depends on it to get through the recording.
void ReplayPlayer::OnFrame() {
    if (nextFrame >= file.frames.size()) {
        Diverge("the game played frame " + std::to_string(nextFrame + 1) + ", beyond the " +
                std::to_string(file.frames.size()) + " recorded");
        engine::Input::Restore(engine::Input::Snapshot{});
        ++nextFrame;
        return;
    }
    const ReplayFile::Frame& f = file.frames[nextFrame];
    const std::string at = "frame " + std::to_string(nextFrame + 1);
    // Bits are compared, not values: the smallest rounding difference counts, and 0.0 differs from
    // -0.0.
    if (std::bit_cast<uint32_t>(engine::Time::UnscaledDeltaTime()) != std::bit_cast<uint32_t>(f.dt))
        Diverge(at + " lasted " + std::to_string(engine::Time::UnscaledDeltaTime()) + " s, recorded " + std::to_string(f.dt) + " s");
    // The check number is drawn from a copy, as the recorder does, so the game's own sequence does
    // not move.
    engine::Random::State copy = engine::Random::GetState();
    if (static_cast<uint32_t>(copy()) != f.randomCheck)
        Diverge(at + " began with the shared random generator elsewhere than when it was recorded");
    // The shell routed these as the frame began, before the input latched: so do they here.
    engine::Scene* scene = engine::Engine::ActiveScene();
    // Lets the events below through the pointer hook that Play installed, which otherwise holds
    // back events arriving while the session pumps.
    applying = true;
    // Entries are in frame order, so the cursor stops at the first one of a later frame. With
    // entries for frames 0, 2 and 2, frame 0 takes one, frame 1 none and frame 2 both. Without a
    // scene they are dropped, but the cursor still moves past them.
    for (; nextPointer < file.pointers.size() && file.pointers[nextPointer].frame == nextFrame; ++nextPointer) {
        const ReplayFile::Pointer& p = file.pointers[nextPointer];
        if (!scene) continue;
        switch (p.phase) {
        case engine::UiEvents::PointerPhase::Down: engine::UiEvents::PointerDown(*scene, p.position); break;
        case engine::UiEvents::PointerPhase::Move: engine::UiEvents::PointerMove(*scene, p.position); break;
        case engine::UiEvents::PointerPhase::Up: engine::UiEvents::PointerUp(*scene, p.position); break;
        }
    }
    applying = false;
    const ReplayFile::Screen& shown = file.ScreenOf(f);
    engine::Canvas::SetScreenSize(shown.canvasSize);
    engine::Screen::SetCurrent(shown.width, shown.height, shown.fullScreen);
    engine::Input::Restore(file.InputOf(f));
    game::PlayerInput* look = ReplayRecorder::PlayerLook();
    if (f.hasLook && look) look->lookRotation = f.look;
    else if (f.hasLook != (look != nullptr))
        Diverge(at + (f.hasLook ? " had a player, now none" : " had no player, now one"));
    ++nextFrame;
    if (paced) {
        // In the window the frames come at the pace they were played; a stall is not caught up.
        const auto now = std::chrono::steady_clock::now();
        // Each deadline builds on the previous one, not on now, so small delays are made good.
        // With 16 ms frames the deadlines are 16, 32 and 48 ms; if the second is reached at 36 it
        // does not sleep, and the third still aims for 48.
        due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(f.dt));
        if (due < now - std::chrono::seconds(1)) due = now;
        std::this_thread::sleep_until(due);
    }
}

// Answers from the recorded readings in order. Both kinds share one cursor, so reading the time
// where the recording read the zone is caught as well.
int64_t ReplayPlayer::NowNanoseconds() {
    if (finished) return engine::WallClock::SystemNowNanoseconds();
    if (nextClock < file.clockReads.size() && file.clockReads[nextClock].kind == ReplayFile::ClockKind::Now) {
        lastNow = file.clockReads[nextClock++].value;
        return lastNow;
    }
    // The cursor stays where it is, and the game gets the last time it was given, or the
    // recording's start time when it was given none.
    Diverge("the game read the calendar clock where the recording did not (frame " + std::to_string(nextFrame) + ")");
    return lastNow ? lastNow : file.recordedAtNanoseconds;
}

// Works as NowNanoseconds does. The moment asked about is not compared with the recording, and a
// mismatch before the first recorded offset answers 0.
int64_t ReplayPlayer::UtcOffsetSeconds(int64_t at) {
    if (finished) return engine::WallClock::SystemUtcOffsetSeconds(at);
    if (nextClock < file.clockReads.size() && file.clockReads[nextClock].kind == ReplayFile::ClockKind::UtcOffset) {
        lastOffset = file.clockReads[nextClock++].value;
        return lastOffset;
    }
    Diverge("the game read the time zone where the recording did not (frame " + std::to_string(nextFrame) + ")");
    return lastOffset;
}

bool ReplayPlayer::RunLine(GameSession& session, const ReplayFile::Line& line, std::ostream& sink) {
    const std::string command = commandOf(line.text);
    // What only wrote files is not written again; the state it read is read again, as reading
    // it is part of what the recorded run did.
    if (command == "dump") {
        (void)StateDump::Capture(session.Scene());
        return true;
    }
    if (command == "screenshot") return true;
    ScriptRunner runner(session, sink, sink);
    std::string error;
    const bool ok = runner.RunLine(line.text, error);
    if (ok != line.ok)
        Diverge("the line '" + line.text + "' " + (ok ? "succeeded" : "failed (" + error + ")") + " where the recording's " +
                (line.ok ? "succeeded" : "failed") + " (frame " + std::to_string(nextFrame) + ")");
    return true;
}

// Damaged data and folder errors return before the engine's state is touched. The hooks and the
// clock go in before the session is constructed, since the recorder too listened from the
// session's boot.
ReplayPlayer::Outcome ReplayPlayer::Play(platform::Presenter* presenter, const std::optional<fs::path>& dumpPath,
                                         std::ostream& err) {
    const std::string label = "replay " + name;
    engine::Random::State state;
    {
        std::istringstream in(file.randomState);
        in >> state;
        if (!in) {
            err << "skycrew: " << label << " is damaged: its random generator state does not read\n";
            return Outcome::Failed;
        }
    }
    // The parsed form only serves to locate a difference; the verdict compares text.
    const nlohmann::json recordedEnd = nlohmann::json::parse(file.endState, nullptr, false);
    if (recordedEnd.is_discarded()) {
        err << "skycrew: " << label << " is damaged: its end state is not JSON\n";
        return Outcome::Failed;
    }
    TempFolder prefs;
    std::string error;
    if (!prefs.Make(error)) {
        err << "skycrew: " << error << '\n';
        return Outcome::Failed;
    }
    if (file.prefs) {
        std::ofstream f(prefs.path / "prefs.json", std::ios::binary);
        f << *file.prefs;
        f.close();
        if (!f) {
            err << "skycrew: the replay's preferences could not be written to " << prefs.path.string() << '\n';
            return Outcome::Failed;
        }
    }

    // The start as it was: the generator, the screen, the layout.
    engine::Random::SetState(state);
    std::vector<engine::Screen::Resolution> modes;
    for (const auto& r : file.resolutions) modes.push_back({r.width, r.height, r.refreshRate});
    if (!modes.empty()) engine::Screen::SetResolutions(modes);
    engine::Screen::SetCurrent(file.screen.width, file.screen.height, file.screen.fullScreen);
    engine::Canvas::SetScreenSize(file.screen.canvasSize);
    engine::Input::PinMobileMode(file.touch);
    engine::Input::SetFrameHook([this] { OnFrame(); });
    // The viewer's clicks on the window do not reach the game; the recorded ones do.
    engine::UiEvents::SetPointerHook([this](engine::UiEvents::PointerPhase, engine::Vec2) {
        // Blocked only while the session pumps window events and OnFrame is not feeding recorded
        // ones; a script line's own pointer events pass.
        return applying || !GameSession::PumpingEvents();
    });
    engine::WallClock::SetSource(this);
    paced = presenter != nullptr;
    due = std::chrono::steady_clock::now();

    NullBuffer nothing;
    std::ostream sink(&nothing);
    Outcome outcome = Outcome::Same;
    nlohmann::json end;
    {
        GameSession session(prefs.path, presenter);
        std::size_t line = 0;
        bool open = true;
        while (open && divergence.empty()) {
            // Lines due at this frame run before it, one per turn of the loop. With beforeFrame
            // values 0, 0 and 5, two lines run ahead of the first frame and the third after five
            // frames.
            if (line < file.lines.size() && file.lines[line].beforeFrame <= nextFrame) {
                const ReplayFile::Line& l = file.lines[line++];
                if (l.beforeFrame < nextFrame) {
                    Diverge("the line '" + l.text + "' came at frame " + std::to_string(nextFrame) + ", recorded at frame " +
                            std::to_string(l.beforeFrame));
                    break;
                }
                // The recorded run ended here; nothing after it was recorded.
                if (commandOf(l.text) == "kill") break;
                RunLine(session, l, sink);
                continue;
            }
            // Tested after the lines, so those recorded after the last frame still run.
            if (nextFrame >= file.frames.size()) break;
            open = session.Frame(file.frames[nextFrame].dt);
        }
        if (!open) outcome = Outcome::Stopped;
        // Captured while the session lives and before finished is set, because clock reads made
        // during the recorder's own capture are in the recording too.
        end = StateDump::Capture(session.Scene());
        // What the session does as it closes was not recorded either.
        finished = true;
        engine::Input::SetFrameHook(nullptr);
    }
    engine::UiEvents::SetPointerHook(nullptr);
    engine::WallClock::SetSource(nullptr);

    if (dumpPath) {
        std::ofstream f(*dumpPath);
        f << end.dump(2) << '\n';
        f.close();
        if (!f) {
            err << "skycrew: the state could not be written to " << dumpPath->string() << '\n';
            return Outcome::Failed;
        }
    }
    if (outcome == Outcome::Stopped) {
        err << label << ": stopped at frame " << nextFrame << " of " << file.frames.size() << " (the window was closed)\n";
        return outcome;
    }
    if (divergence.empty() && nextFrame < file.frames.size())
        Diverge("the replay ended after " + std::to_string(nextFrame) + " of the " + std::to_string(file.frames.size()) +
                " recorded frames");
    if (divergence.empty() && end.dump() != file.endState) {
        // Equal values can differ as text, as 1 and 1.0 do, and then no path is found.
        const std::string where = firstDifference(recordedEnd, end, "");
        Diverge("it ended in another state: " + (where.empty() ? std::string("the same values, written otherwise") : where));
    }
    if (!divergence.empty()) {
        err << "skycrew: " << label << " went another way than the recording: " << divergence << '\n';
        return Outcome::Diverged;
    }
    err << label << ": " << file.frames.size() << " frames and " << file.lines.size()
        << " script lines played; the end state is the recorded one\n";
    return outcome;
}

} // namespace app
