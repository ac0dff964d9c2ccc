/*
 * Listens in on a live game session and collects what a replay needs. SessionBooting takes the
 * starting conditions, then installs the input, pointer and clock hooks. From there frames,
 * pointer events, script lines and clock readings are logged; pointer events and lines are placed
 * by the number of frames stored so far, clock readings by their order alone. The end state is
 * taken once, at the session's end, at a kill line or in Save, and the hooks then come off.
 */
#include "app/ReplayRecorder.h"
#include "app/GameSession.h"
#include "app/StateDump.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/RegularFile.h"
#include "engine/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameVersion.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include <iostream>
#include <sstream>

namespace app {

namespace {
ReplayFile::Screen currentScreen() {
    return {engine::Canvas::ScreenSize(), engine::Screen::Width(), engine::Screen::Height(), engine::Screen::FullScreen()};
}
} // namespace

// Null when the manager, the local player or its input is missing. Recorder and player both use
// it, so they agree on what counts as having a player.
game::PlayerInput* ReplayRecorder::PlayerLook() {
    const game::GameManager* gm = game::GameManager::Instance;
    const game::Player* player = gm ? gm->localPlayer.Get() : nullptr;
    return player ? player->PlayerInput.Get() : nullptr;
}

ReplayRecorder::ReplayRecorder(std::filesystem::path p, std::string origin, std::optional<uint32_t> seed, bool touch)
    : path(std::move(p)) {
    file.gameVersion = game::GameVersion;
    file.origin = std::move(origin);
    file.seed = seed;
    file.touch = touch;
    current = this;
}

ReplayRecorder::~ReplayRecorder() {
    Unhook();
    if (current == this) current = nullptr;
}

// Does nothing before recording has started, so hooks this object did not set stay in place.
// Calling it again is harmless to the recording.
void ReplayRecorder::Unhook() {
    if (!started) return;
    engine::Input::SetFrameHook(nullptr);
    engine::UiEvents::SetPointerHook(nullptr);
    if (engine::WallClock::CurrentSource() == this) engine::WallClock::SetSource(nullptr);
}

void ReplayRecorder::SessionBooting(const std::filesystem::path& prefsDir) {
    if (started) return; // a relaunch inside the run: its script line is recorded
    started = true;
    // Read from the system directly, so this reading is not among those a replay hands back to the
    // game.
    file.recordedAtNanoseconds = engine::WallClock::SystemNowNanoseconds();
    std::ostringstream state;
    state << engine::Random::GetState();
    file.randomState = state.str();
    // The store as the game is about to read it; a file it could not read counts as none, as
    // the game then starts from defaults.
    engine::RegularFile::Result prefs = engine::RegularFile::Read(prefsDir / "prefs.json", engine::Prefs::MaxFileBytes);
    if (prefs.ok()) file.prefs = std::move(prefs.text);
    file.screen = currentScreen();
    for (const auto& r : engine::Screen::Resolutions()) file.resolutions.push_back({r.width, r.height, r.refreshRate});
    engine::Input::SetFrameHook([this] { OnFrame(); });
    // Only what the shell routes while it samples the devices is input; a script line's own
    // pointer events are played again by the line.
    engine::UiEvents::SetPointerHook([this](engine::UiEvents::PointerPhase phase, engine::Vec2 at) {
        // The frame now beginning has not been added yet, so the count is its index: with 3 frames
        // stored, the event belongs to index 3, the fourth frame.
        if (GameSession::PumpingEvents() && !ended && !overflow)
            file.pointers.push_back({static_cast<uint32_t>(file.frames.size()), phase, at});
        return true;
    });
    engine::WallClock::SetSource(this);
}

void ReplayRecorder::OnFrame() {
    if (ended) return;
    if (file.frames.size() >= ReplayFile::MaxFrames) {
        // Warned about once; from then on Save refuses to write the recording.
        if (!overflow) engine::Log::Warning("skycrew: the run is longer than a replay holds; recording stopped");
        overflow = true;
        return;
    }
    engine::Random::State copy = engine::Random::GetState();
    const uint32_t check = static_cast<uint32_t>(copy());
    std::optional<engine::Vec2> look;
    if (const game::PlayerInput* input = PlayerLook()) look = input->lookRotation;
    file.AddFrame(engine::Time::UnscaledDeltaTime(), check, engine::Input::Capture(), currentScreen(), look);
}

void ReplayRecorder::SessionEnding(const engine::Scene* scene) {
    if (!started || ended) return;
    file.endState = StateDump::Capture(scene).dump();
    // Set only after the capture, so clock reads made during the dump are still logged for the
    // replay's own capture to use up.
    ended = true;
    Unhook();
}

void ReplayRecorder::LineStarting(const std::string& text, std::string_view command) {
    if (!started || ended || overflow) return;
    openLine = file.lines.size();
    // ok stays true until LineDone reports. The line is remembered by index, which, unlike a
    // pointer, survives growth of the vector.
    file.lines.push_back({static_cast<uint32_t>(file.frames.size()), text, true});
    if (command != "kill") return;
    // The process ends at once: the recording is written now, with the state of that moment.
    file.killed = true;
    SessionEnding(engine::Engine::ActiveScene());
    std::string error;
    if (!Save(error)) std::cerr << "skycrew: " << error << '\n';
}

void ReplayRecorder::LineDone(bool ok) {
    // With no open line the index is the largest value, so the test fails and nothing changes.
    if (openLine < file.lines.size()) file.lines[openLine].ok = ok;
    openLine = static_cast<std::size_t>(-1);
}

bool ReplayRecorder::Save(std::string& error) {
    if (saved) return true;
    if (!started) {
        error = "the replay could not be written to " + path.string() + ": no game ran to be recorded";
        return false;
    }
    if (overflow) {
        error = "the replay could not be written to " + path.string() + ": the run was longer than a replay holds";
        return false;
    }
    // No session end was reported yet, so the state comes from the scene active now and recording
    // stops here.
    if (!ended) {
        file.endState = StateDump::Capture(engine::Engine::ActiveScene()).dump();
        ended = true;
        Unhook();
    }
    if (!file.Save(path, error)) return false;
    saved = true;
    return true;
}

int64_t ReplayRecorder::NowNanoseconds() {
    const int64_t v = engine::WallClock::SystemNowNanoseconds();
    // The game gets the very value that is logged, so a replay can answer the same.
    if (!ended) file.clockReads.push_back({ReplayFile::ClockKind::Now, v});
    return v;
}

int64_t ReplayRecorder::UtcOffsetSeconds(int64_t at) {
    const int64_t v = engine::WallClock::SystemUtcOffsetSeconds(at);
    if (!ended) file.clockReads.push_back({ReplayFile::ClockKind::UtcOffset, v});
    return v;
}

} // namespace app
