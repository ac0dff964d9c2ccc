#pragma once
#include <string>
#include <vector>

namespace app {

class ScriptCall;

// One command of scripted play: its name, the arguments it takes, one line of help and the
// function that carries it out. The runner reads and checks the arguments before the handler
// runs, so a handler only does its work.
struct ScriptCommand {
    enum class Kind {
        Word,    // one word (quotes keep spaces inside it)
        Text,    // the rest of the line, words joined by one space; last argument only
        Int,     // a whole number
        Count,   // a whole number from 0 to MaxFrames
        Number,  // a finite decimal number
        Seconds, // a decimal number from 0 to MaxSeconds
        Bool,    // true or false
        Op,      // a comparison: == != < <= > >= contains
    };
    struct Arg {
        const char* name; // as the usage line shows it, e.g. "SECONDS"
        Kind kind;
        bool optional = false; // only trailing arguments may be optional
    };
    // Carries the command out; on failure returns call.Fail("why").
    using Handler = bool (*)(ScriptCall& call);

    // One day of game time: a longer wait or frame count is a mistake in the script.
    static constexpr double MaxSeconds = 86400.0;
    static constexpr int MaxFrames = 86400 * 60;

    std::string name;
    std::vector<Arg> args;
    std::string help;
    Handler run = nullptr;

    // "teleport X Y Z [YAW]"
    std::string Usage() const;
};

} // namespace app
