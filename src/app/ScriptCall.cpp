/*
 * Turns the words of a script line into checked arguments and gives handlers access to them, to
 * the game session and to the output. Parse comes first and yields a call only if every word fits;
 * Attach must follow before a handler asks for the session, scene or output, or plays frames.
 * Arguments are kept in the same order as the command's list, and lookups by name rely on that.
 */
#include "app/ScriptCall.h"
#include "app/GameSession.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace app {

namespace {
bool parseInt(const std::string& s, int& v) {
    // The whole word must be used up, so "12x" is refused, as are a leading plus sign or space. A
    // number outside the range of int comes back as an error and is refused too.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool parseNumber(const std::string& s, double& v) {
    // strtod would skip leading blanks and accept the rest, so they are refused first.
    if (s.empty() || s.front() == ' ' || s.front() == '\t') return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The float test matters because Number() narrows the value: 1e39 is finite as a double but
    // not as a float.
    return end == s.c_str() + s.size() && std::isfinite(v) && std::isfinite(static_cast<float>(v));
}

// What an argument of a kind must look like, for the message when it does not.
std::string expectation(ScriptCommand::Kind kind) {
    switch (kind) {
    case ScriptCommand::Kind::Int: return "a whole number";
    case ScriptCommand::Kind::Count: return "a whole number from 0 to " + std::to_string(ScriptCommand::MaxFrames);
    case ScriptCommand::Kind::Number: return "a number";
    case ScriptCommand::Kind::Seconds:
        return "a number of seconds from 0 to " + std::to_string(static_cast<int>(ScriptCommand::MaxSeconds));
    case ScriptCommand::Kind::Bool: return "true or false";
    case ScriptCommand::Kind::Op: return "one of == != < <= > >= contains";
    default: return "a word";
    }
}

// Checks a word against its kind and stores its value: the number itself, or 1 and 0 for true and
// false. The word kinds leave number unchanged.
bool fits(ScriptCommand::Kind kind, const std::string& word, double& number) {
    using K = ScriptCommand::Kind;
    int i = 0;
    switch (kind) {
    case K::Int:
        if (!parseInt(word, i)) return false;
        number = i;
        return true;
    case K::Count:
        if (!parseInt(word, i) || i < 0 || i > ScriptCommand::MaxFrames) return false;
        number = i;
        return true;
    case K::Number: return parseNumber(word, number);
    case K::Seconds: return parseNumber(word, number) && number >= 0 && number <= ScriptCommand::MaxSeconds;
    case K::Bool:
        if (word != "true" && word != "false") return false;
        number = word == "true" ? 1 : 0;
        return true;
    case K::Op:
        return word == "==" || word == "!=" || word == "<" || word == "<=" || word == ">" || word == ">=" ||
               word == "contains";
    default: return true;
    }
}
} // namespace

std::optional<ScriptCall> ScriptCall::Parse(const ScriptCommand& command, const std::vector<std::string>& words,
                                            std::string& error) {
    ScriptCall call(command);
    const auto& args = command.args;
    call.values.resize(args.size());
    auto refuse = [&](const std::string& what) {
        error = command.name + ": " + what + " (usage: " + command.Usage() + ")";
        return std::nullopt;
    };
    size_t next = 0;
    for (size_t a = 0; a < args.size(); ++a) {
        Value& v = call.values[a];
        if (next >= words.size()) {
            // Stopping here leaves this argument and those after it not present, with empty text
            // and the number 0. That is why only trailing arguments can be optional.
            if (args[a].optional) break;
            // For example "hud-place UseButton 10 20" runs out of words at the fourth argument and
            // reports a missing SCALE.
            return refuse(std::string("missing ") + args[a].name);
        }
        if (args[a].kind == ScriptCommand::Kind::Text) {
            for (size_t i = next; i < words.size(); ++i) v.text += (i > next ? " " : "") + words[i];
            next = words.size();
        } else {
            v.text = words[next++];
            if (!fits(args[a].kind, v.text, v.number))
                return refuse(std::string(args[a].name) + " must be " + expectation(args[a].kind) + ", not '" + v.text + "'");
        }
        v.present = true;
    }
    // Words left over are an error, so a mistyped extra argument is not silently ignored.
    if (next < words.size()) return refuse("unexpected '" + words[next] + "'");
    return call;
}

void ScriptCall::Attach(GameSession& s, std::ostream& o) {
    // Only pointers are kept: the session and the stream must outlive their use by this call.
    session = &s;
    out = &o;
}

const ScriptCall::Value& ScriptCall::Get(std::string_view arg) const {
    for (size_t i = 0; i < command->args.size(); ++i)
        if (arg == command->args[i].name) return values[i];
    throw std::logic_error(command->name + " has no argument " + std::string(arg));
}

bool ScriptCall::Has(std::string_view arg) const { return Get(arg).present; }
const std::string& ScriptCall::Text(std::string_view arg) const { return Get(arg).text; }
// The cast loses nothing for whole-number arguments, since a double holds each int exactly.
int ScriptCall::Int(std::string_view arg) const { return static_cast<int>(Get(arg).number); }
float ScriptCall::Number(std::string_view arg) const { return static_cast<float>(Get(arg).number); }
bool ScriptCall::Bool(std::string_view arg) const { return Get(arg).number != 0; }

GameSession& ScriptCall::Session() const {
    if (!session) throw std::logic_error(command->name + " ran without a session");
    return *session;
}

// The result may be null when the session has no scene, while a missing session throws.
engine::Scene* ScriptCall::Scene() const { return Session().Scene(); }

std::ostream& ScriptCall::Out() const {
    if (!out) throw std::logic_error(command->name + " ran without an output");
    return *out;
}

void ScriptCall::Frames(int n) const {
    GameSession& s = Session();
    // Returns only after all n frames have run; zero or a negative n plays none.
    for (int i = 0; i < n; ++i) s.Frame(GameSession::ScriptedFrameTime);
}

bool ScriptCall::Fail(std::string message) {
    error = std::move(message);
    return false;
}

} // namespace app
