#pragma once
#include "engine/Log.h"
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct Options {
    bool headless = false;
    bool window = false;        // with --script: play the script in a real window
    std::string scriptPath;     // empty: no scripted play
    std::string prefsDir;       // empty: the user's data folder
    std::optional<unsigned> seed;
    bool touch = false;         // the touch layout throughout, as on a phone
    engine::Log::Level logLevel = engine::Log::Level::Info; // lowest level written to stderr
    bool help = false;
    bool scriptHelp = false;    // print the scripted-play commands
    std::string recordPath;     // --record FILE: keep the run for a replay
    std::string replayPath;     // --replay FILE: play a recorded run again
    std::string dumpPath;       // --dump FILE: the state the run ended in, as JSON

    // Parses argv; on a bad argument returns none and sets error to a one-line message.
    static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};

} // namespace app
