#pragma once
#include "app/ReplayFile.h"
#include "engine/WallClock.h"
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Scene;
}
namespace game {
class PlayerInput;
}

namespace app {

// Records a run for `skycrew --replay`: from the start of the next game session it keeps what
// the session starts from and everything fed to it, frame by frame, until the session ends.
// One at a time; the game session and scripted play report to the one that is live.
class ReplayRecorder final : public engine::WallClock::Source {
public:
    ReplayRecorder(std::filesystem::path path, std::string origin, std::optional<uint32_t> seed, bool touch);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    static ReplayRecorder* Current() { return current; }
    // The look of the player in the scene, if there is one: part of what a frame starts from.
    static game::PlayerInput* PlayerLook();

    // The session's start: the first one begins the recording (before the preferences open).
    void SessionBooting(const std::filesystem::path& prefsDir);
    // The session's end: its state is the one a replay must reach.
    void SessionEnding(const engine::Scene* scene);
    // A top-level script line, as expanded, is about to run; then how it went.
    void LineStarting(const std::string& text, std::string_view command);
    void LineDone(bool ok);

    // Writes the recording (temporary file, then rename); false with a message naming the file.
    // Once written, later calls do nothing.
    bool Save(std::string& error);
    const ReplayFile& Recording() const { return file; }
    const std::filesystem::path& Path() const { return path; }

    int64_t NowNanoseconds() override;
    int64_t UtcOffsetSeconds(int64_t unixSeconds) override;

private:
    void OnFrame();
    void Unhook();

    static inline ReplayRecorder* current = nullptr;
    std::filesystem::path path;
    ReplayFile file;
    bool started = false, ended = false, saved = false, overflow = false;
    std::size_t openLine = static_cast<std::size_t>(-1);
};

} // namespace app
