/*
 * Turns the argument list into an Options value in two stages. A loop first takes each argument,
 * and its value where it needs one, stopping at the first bad one with a message in error.
 * Combinations are judged only after the loop, so the order in which options were typed does not
 * matter.
 */
#include "app/Options.h"
#include <charconv>

namespace app {

const char* Options::Usage() {
    return "usage: skycrew [--headless] [--script FILE [--window]] [--prefs DIR] [--seed N] [--touch]\n"
           "               [--record FILE] [--dump FILE] [--log-level error|warn|info|debug]\n"
           "       skycrew --replay FILE [--window] [--dump FILE]\n"
           "       skycrew --script-help\n"
           "       skycrew simulate ...   (the balance simulator; simulate --help lists its options)\n"
           "  (no options)     the game in a window; without a display, a headless demo flight\n"
           "  --headless       no window: the same game loop, printing its progress\n"
           "  --script FILE    scripted play (headless unless --window)\n"
           "  --script-help    list the commands a script may use\n"
           "  --window         with --script or --replay: play it in a real window (screenshots need this)\n"
           "  --record FILE    record the run (its start and every frame's input) into FILE\n"
           "  --replay FILE    play a recorded run again, headless unless --window (then at its pace)\n"
           "  --dump FILE      write the state the run ended in to FILE as JSON\n"
           "  --prefs DIR      keep stored preferences in DIR\n"
           "  --seed N         seed the shared random generator\n"
           "  --log-level L    lowest level of the diagnostics on stderr (default info;\n"
           "                   debug adds the host bridge's line for each call)\n"
           "  --touch          the on-screen touch controls throughout (a mouse drives them too)\n";
}

// A repeated option overwrites its earlier value. Asking for help does not end the parse, so a bad
// argument after --help still makes it fail.
std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current one and moves i onto it, so the loop does not see
        // it again as an option. The reference a stays bound to the option itself, which lets the
        // messages name it.
        auto value = [&](const char* what) -> std::optional<std::string> {
            // A following word that starts with two dashes counts as a missing value: "--script
            // --touch" reports that --script needs a script file. A single dash is accepted as a
            // value.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--window") o.window = true;
        else if (a == "--touch") o.touch = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--script-help") o.scriptHelp = true;
        else if (a == "--script") {
            auto v = value("a script file");
            if (!v) return std::nullopt;
            o.scriptPath = *v;
        } else if (a == "--record" || a == "--replay" || a == "--dump") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            (a == "--record" ? o.recordPath : a == "--replay" ? o.replayPath : o.dumpPath) = *v;
        } else if (a == "--prefs") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.prefsDir = *v;
        } else if (a == "--seed") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            unsigned n = 0;
            auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            // from_chars stops at the first character that is no digit, so the end pointer must be
            // checked too: "12x" parses as 12 but leaves p on the x. A minus sign or a number too
            // large for unsigned sets ec.
            if (ec != std::errc() || p != v->data() + v->size()) {
                error = "--seed needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--log-level") {
            auto v = value("error, warn, info or debug");
            if (!v) return std::nullopt;
            auto level = engine::Log::ParseLevel(*v);
            if (!level) {
                error = "--log-level needs error, warn, info or debug, not '" + *v + "'";
                return std::nullopt;
            }
            o.logLevel = *level;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (o.window && o.scriptPath.empty() && o.replayPath.empty()) {
        error = "--window goes with --script or --replay";
        return std::nullopt;
    }
    // One clash is reported at a time, the first in this chain. The seed is tested for presence
    // and not for its value, so "--seed 0" clashes as well. The --headless, --window, --dump and
    // --log-level options are left out of the chain and may accompany a replay.
    if (!o.replayPath.empty()) {
        // A replay starts from what the recording holds, and records nothing.
        const char* clash = !o.scriptPath.empty() ? "--script"
                          : !o.recordPath.empty() ? "--record"
                          : !o.prefsDir.empty()   ? "--prefs"
                          : o.seed                ? "--seed"
                          : o.touch               ? "--touch"
                                                  : nullptr;
        if (clash) {
            error = std::string(clash) + " does not go with --replay: the recording holds the seed, the preferences, "
                                         "the layout and what was played";
            return std::nullopt;
        }
    }
    // Reached with --window only when a script or a replay was given; a bare "--window --headless"
    // has already failed the earlier test.
    if (o.window && o.headless) {
        error = "--window and --headless exclude each other";
        return std::nullopt;
    }
    return o;
}

} // namespace app
