/*
 * Plays a script against a game session. RunFile reads the whole text first and passes it line by
 * line to RunLine, which expands the date tokens, has the registry parse the result and runs the
 * command's handler with the session and output stream attached. The first line that fails ends
 * the run. Lookup and Compare work on JSON alone: one finds a value by its path, the other checks
 * it against text from a script. A nesting count shared by all runners keeps inner lines away from
 * the recorder.
 */
#include "app/ScriptRunner.h"
#include "app/ReplayRecorder.h"
#include "engine/RegularFile.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <ostream>
#include <sstream>

namespace app {

namespace {
bool parseFloat(const std::string& s, float& v) {
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    // On an empty string strtof stops where it began, which would pass for a full match, hence the
    // first test. The others refuse trailing text such as 1.5x, and nan or inf.
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}

bool parseInt(const std::string& s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Reading 12a succeeds but stops at the a, so the end has to be checked too.
    return ec == std::errc() && p == s.data() + s.size();
}

std::string utcDate(int dayOffset) {
    // UTC days have no clock changes, so a fixed 86400 seconds moves the date by exactly one day.
    std::time_t t = std::time(nullptr) + static_cast<std::time_t>(dayOffset) * 86400;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}
} // namespace

ScriptRunner::ScriptRunner(GameSession& s, std::ostream& o, std::ostream& e, const ScriptRegistry& table)
    : session(s), out(o), err(e), commands(table) {}

std::string ScriptRunner::Expand(const std::string& line) {
    std::string s = line;
    for (auto [token, offset] : {std::pair{"${today}", 0}, std::pair{"${yesterday}", -1}}) {
        // Ends because the digits put in never contain a token.
        for (size_t p; (p = s.find(token)) != std::string::npos;) s.replace(p, std::string(token).size(), utcDate(offset));
    }
    return s;
}

// Walks one step per dotted part: in {"a":[5,{"b":7}]} the path a.1.b goes through the key a and
// index 1 to 7. An empty path gives the document itself. The pointer leads into doc and is good as
// long as doc is unchanged.
const nlohmann::json* ScriptRunner::Lookup(const nlohmann::json& doc, const std::string& path) {
    const nlohmann::json* cur = &doc;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '.')) {
        if (cur->is_object()) {
            auto it = cur->find(part);
            if (it == cur->end()) return nullptr;
            cur = &*it;
        } else if (cur->is_array()) {
            int index = 0;
            // The sign is checked before the cast, which would turn a negative index into a huge
            // one.
            if (!parseInt(part, index) || index < 0 || static_cast<size_t>(index) >= cur->size()) return nullptr;
            cur = &(*cur)[static_cast<size_t>(index)];
        } else {
            return nullptr;
        }
    }
    return cur;
}

bool ScriptRunner::Compare(const nlohmann::json& actual, const std::string& op, const std::string& expected,
                           std::string& error) {
    auto fail = [&] {
        error = "expected " + op + " " + expected + ", found " + actual.dump();
        return false;
    };
    if (op == "contains") {
        if (actual.is_array()) {
            // A string element matches by its bare text, other elements by their JSON text, so the
            // number 5 matches 5 but 5.0 does not.
            for (const auto& v : actual)
                if ((v.is_string() && v.get<std::string>() == expected) || v.dump() == expected) return true;
            return fail();
        }
        if (actual.is_string() && actual.get<std::string>().find(expected) != std::string::npos) return true;
        return fail();
    }
    if (actual.is_number()) {
        float want = 0;
        if (!parseFloat(expected, want)) return fail();
        const double a = actual.get<double>(), b = want;
        // The margin grows with the expected value: 0.0001 up to 1, and 0.5 at 5000. It absorbs
        // the rounding from reading the expectation as a float. The strict < and > below do
        // without it.
        const double tol = 1e-4 * std::max(1.0, std::fabs(b));
        bool ok = op == "==" ? std::fabs(a - b) <= tol
                : op == "!=" ? std::fabs(a - b) > tol
                : op == "<"  ? a < b
                : op == "<=" ? a <= b + tol
                : op == ">"  ? a > b
                : op == ">=" ? a >= b - tol
                : false;
        return ok ? true : fail();
    }
    // Booleans and null are compared as JSON text, so true matches the word true.
    std::string a = actual.is_string() ? actual.get<std::string>() : actual.dump();
    if (op == "==") return a == expected ? true : fail();
    if (op == "!=") return a != expected ? true : fail();
    error = "operator '" + op + "' does not apply to " + actual.dump();
    return false;
}

bool ScriptRunner::RunLine(const std::string& line, std::string& error) {
    // Expansion comes before splitting, so tokens work inside quotes, and the recorder is given
    // the finished dates.
    const std::string expanded = Expand(line);
    std::optional<ScriptCall> call;
    if (!commands.Parse(expanded, call, error)) return false;
    if (!call) return true;
    call->Attach(session, out);
    // A recording keeps the lines run from the top (a replay runs them again at the same frame).
    static int depth = 0;
    ReplayRecorder* recorder = depth == 0 ? ReplayRecorder::Current() : nullptr;
    if (recorder) recorder->LineStarting(expanded, call->Command().name);
    ++depth;
    bool ok = false;
    try {
        ok = call->Command().run(*call);
    } catch (...) {
        // Without this an exception would leave the count raised, and later top-level lines would
        // go unrecorded.
        --depth;
        throw;
    }
    --depth;
    if (recorder) recorder->LineDone(ok);
    if (ok) return true;
    error = call->Error();
    return false;
}

bool ScriptRunner::ReadScript(const std::filesystem::path& path, std::string& text, std::string& error) {
    const std::string name = path.string();
    engine::RegularFile::Result file = engine::RegularFile::Read(path, MaxScriptBytes);
    text = std::move(file.text);
    switch (file.status) {
    case engine::RegularFile::Status::Ok: return true;
    case engine::RegularFile::Status::NotRegular: {
        // The type is asked for just to word the message. The error-code form does not throw, so a
        // failure here still ends in a message.
        std::error_code ec;
        const auto type = std::filesystem::status(path, ec).type();
        error = "script " + name + " " + file.error +
                (type == std::filesystem::file_type::directory ? " (a folder)"
                 : type == std::filesystem::file_type::fifo    ? " (a pipe)"
                                                               : " (a device or socket)");
        return false;
    }
    case engine::RegularFile::Status::TooLarge: error = "script " + name + " " + file.error; return false;
    default: error = "cannot read script " + name + ": " + file.error; return false;
    }
}

// Returns 2 when the script cannot be read and 1 when a line fails, after which no later line
// runs.
int ScriptRunner::RunFile(const std::filesystem::path& path) {
    std::string text, error;
    if (!ReadScript(path, text, error)) {
        err << "skycrew: " << error << '\n';
        return 2;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Split does not count a carriage return as a blank, so in a file with Windows line ends
        // it would stick to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!RunLine(line, error)) {
            err << path.string() << ":" << number << ": " << error << "\n  " << line << '\n';
            return 1;
        }
    }
    // The number includes blank lines and comments.
    err << "script " << path.filename().string() << ": " << number << " lines played\n";
    return 0;
}

} // namespace app
