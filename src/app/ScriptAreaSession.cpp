/*
 * Gives scripts control of the run itself: the random seed, stored preferences, a relaunch, the
 * passing of time, and the reading and checking of the game's state. The commands print, dump and
 * expect each capture the state anew, so they see the effect of the commands before them. Of
 * these, print and expect then pick a single value out of it by its path. Both wait and frames let
 * time pass through c.Frames, which counts whole frames.
 */
#include "app/GameSession.h"
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;

bool seed(ScriptCall& c) {
    // The cast wraps negative numbers, so -1 seeds with 4294967295.
    engine::Random::InitState(static_cast<uint32_t>(c.Int("N")));
    return true;
}

// A whole number is stored as int, a decimal as float, anything else as text.
bool pref(ScriptCall& c) {
    const std::string& key = c.Text("KEY");
    const std::string& value = c.Text("VALUE");
    int i = 0;
    char* end = nullptr;
    // strtof stops at the first character it cannot read, so end tells whether the whole text was
    // a number. Whole numbers are tried first: "12" becomes an int, "1.5" and "1e3" become floats,
    // and "12abc" and an empty value stay text. A whole number too large for int, such as
    // 3000000000, is stored as a float, and so is "+5", because from_chars takes no plus sign. The
    // isfinite test keeps "inf" and "nan" as text.
    const float f = std::strtof(value.c_str(), &end);
    if (auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), i);
        !value.empty() && ec == std::errc() && p == value.data() + value.size())
        engine::Prefs::SetInt(key, i);
    else if (!value.empty() && end == value.c_str() + value.size() && std::isfinite(f))
        engine::Prefs::SetFloat(key, f);
    else
        engine::Prefs::SetString(key, value);
    // Each of the preference commands saves at once, without waiting for a restart.
    engine::Prefs::Save();
    return true;
}

bool prefString(ScriptCall& c) {
    engine::Prefs::SetString(c.Text("KEY"), c.Text("VALUE"));
    engine::Prefs::Save();
    return true;
}

bool unpref(ScriptCall& c) {
    engine::Prefs::DeleteKey(c.Text("KEY"));
    engine::Prefs::Save();
    return true;
}

bool restart(ScriptCall& c) {
    c.Session().Relaunch();
    return true;
}

bool wait(ScriptCall& c) {
    const float s = c.Number("SECONDS");
    // Part of a frame is rounded up, so 0.51 s, or 30.6 frames, plays 31. The small 1e-4 absorbs
    // rounding in the division: 0.5 s should be 30 frames, but a result of 30.000001 would
    // otherwise be rounded up to 31. Zero seconds still gives 0 frames.
    c.Frames(static_cast<int>(std::ceil(s / GameSession::ScriptedFrameTime - 1e-4)));
    return true;
}

bool frames(ScriptCall& c) {
    c.Frames(c.Int("N"));
    return true;
}

bool echo(ScriptCall& c) {
    c.Out() << c.Text("TEXT") << '\n';
    return true;
}

bool print(ScriptCall& c) {
    // The captured state stays in a local variable because v is used after the lookup and may
    // point into it.
    const nlohmann::json state = StateDump::Capture(c.Scene());
    const std::string& path = c.Text("PATH");
    const nlohmann::json* v = ScriptRunner::Lookup(state, path);
    // A path that is not in the state is printed as "(absent)" and the command still succeeds,
    // whereas expect fails on it.
    c.Out() << path << " = " << (v ? v->dump() : "(absent)") << '\n';
    return true;
}

bool dump(ScriptCall& c) {
    const std::string& file = c.Text("FILE");
    // Opening comes before the capture, so a path that cannot be written fails early. An existing
    // file is emptied at this point.
    std::ofstream f(file);
    if (!f) return c.Fail("cannot write " + file);
    f << StateDump::Capture(c.Scene()).dump(2) << '\n';
    f.close(); // a full disk shows only when the buffer is written out
    if (f.fail()) return c.Fail("could not write the state to " + file);
    return true;
}

bool expect(ScriptCall& c) {
    const nlohmann::json state = StateDump::Capture(c.Scene());
    const std::string& path = c.Text("PATH");
    const nlohmann::json* v = ScriptRunner::Lookup(state, path);
    // A missing value fails whatever the operator is, so a != check cannot pass just because the
    // path is misspelt.
    if (!v) return c.Fail("the state has no '" + path + "'");
    std::string why;
    if (!ScriptRunner::Compare(*v, c.Text("OP"), c.Text("VALUE"), why)) return c.Fail(path + ": " + why);
    return true;
}

bool screenshot(ScriptCall& c) {
    Presenter* p = c.Session().GetPresenter();
    if (!p) return c.Fail("screenshot needs a window (run the script with --window)");
    const std::string& file = c.Text("FILE");
    if (!p->Screenshot(file)) return c.Fail("the screenshot could not be written to " + file);
    return true;
}
} // namespace

ScriptArea Session() {
    return {"session",
            {
                {"seed", {{"N", K::Int}}, "seed the shared random generator", seed},
                {"pref", {{"KEY", K::Word}, {"VALUE", K::Text}},
                 "store a preference: int, float or text by its look", pref},
                {"pref-string", {{"KEY", K::Word}, {"VALUE", K::Text}},
                 "store a preference as text (dates such as 20261223 are text to the game)", prefString},
                {"unpref", {{"KEY", K::Word}}, "delete a stored preference", unpref},
                {"restart", {}, "quit as the process would (saving preferences) and launch again", restart},
                {"wait", {{"SECONDS", K::Seconds}}, "play SECONDS (0 to 86400) of game time at 1/60 s a frame", wait},
                {"frames", {{"N", K::Count}}, "play N frames of 1/60 s", frames},
                {"expect", {{"PATH", K::Word}, {"OP", K::Op}, {"VALUE", K::Text}},
                 "check a value of the dumped state (OP: == != < <= > >= contains), e.g. expect ledger.Route == 0", expect},
                {"print", {{"PATH", K::Word}}, "print a value of the dumped state, e.g. print player.position.2", print},
                {"dump", {{"FILE", K::Word}}, "write the game's state to FILE as JSON", dump},
                {"screenshot", {{"FILE", K::Word}}, "save the drawn frame as a PNG (needs --window)", screenshot},
                {"echo", {{"TEXT", K::Text, true}}, "print TEXT", echo},
            },
            {}};
}

} // namespace app::script_areas
