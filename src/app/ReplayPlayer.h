#pragma once
#include "app/ReplayFile.h"
#include "engine/WallClock.h"
#include "platform/Presenter.h"
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace app {

class GameSession;

// Plays a recording again: the session starts from what the recorded one started from (seed,
// generator, stored preferences in a folder of its own, screen), each frame gets the recorded
// frame time and input, the script lines run again before the frames they ran before, and the
// calendar clock answers what it answered then. Ends by comparing the state with the recorded one.
class ReplayPlayer final : public engine::WallClock::Source {
public:
    // What Play found.
    enum class Outcome { Same, Diverged, Stopped, Failed };

    ReplayPlayer(const ReplayFile& recording, std::string name);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Plays headless (presenter null) or in the window, paced at the recorded frame times.
    // With dumpPath, writes the state it ended in there. err gets one line on how it went.
    Outcome Play(platform::Presenter* presenter, const std::optional<std::filesystem::path>& dumpPath, std::ostream& err);
    // The first place where the replay went another way than the recording; empty when none.
    const std::string& Divergence() const { return divergence; }
    // The exit code for an outcome: 0 same (or stopped by closing the window), 3 diverged, 1 failed.
    static int ExitCode(Outcome outcome);

    int64_t NowNanoseconds() override;
    int64_t UtcOffsetSeconds(int64_t unixSeconds) override;

private:
    void OnFrame();
    void Diverge(std::string why);
    bool RunLine(GameSession& session, const ReplayFile::Line& line, std::ostream& sink);

    const ReplayFile& file;
    std::string name;
    std::string divergence;
    std::size_t nextFrame = 0;
    std::size_t nextClock = 0;
    std::size_t nextPointer = 0;
    int64_t lastNow = 0, lastOffset = 0;
    bool applying = false;
    bool paced = false;
    bool finished = false;
    std::chrono::steady_clock::time_point due;
};

} // namespace app
