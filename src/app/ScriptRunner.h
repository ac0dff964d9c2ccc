#pragma once
#include "app/GameSession.h"
#include "app/ScriptRegistry.h"
#include <nlohmann/json.hpp>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace app {

// Scripted play: one command a line, run against a game session at a fixed frame time. The
// commands are the rows of ScriptRegistry (skycrew --script-help prints them). "# ..." is a
// comment; ${today} and ${yesterday} expand to UTC dates as yyyyMMdd. A line that cannot be
// carried out stops the run with a message naming the file and line.
class ScriptRunner {
public:
    ScriptRunner(GameSession& session, std::ostream& out, std::ostream& err,
                 const ScriptRegistry& commands = ScriptRegistry::Default());

    static constexpr std::size_t MaxScriptBytes = 16u << 20;

    // Runs a script file; 0 when every line was carried out.
    int RunFile(const std::filesystem::path& path);
    // Reads a script: a regular file of at most MaxScriptBytes (a pipe or a device is refused
    // without reading from it). False with a message naming the file otherwise.
    static bool ReadScript(const std::filesystem::path& path, std::string& text, std::string& error);
    // Runs one line; false with a message in error when it could not be carried out.
    bool RunLine(const std::string& line, std::string& error);

    // Compares a value of the dumped state with an expectation (OP: == != < <= > >= contains).
    static bool Compare(const nlohmann::json& actual, const std::string& op, const std::string& expected,
                        std::string& error);
    // Finds "a.b.0.c" in a JSON document; null when absent.
    static const nlohmann::json* Lookup(const nlohmann::json& doc, const std::string& path);
    static std::string Expand(const std::string& line);

private:
    GameSession& session;
    std::ostream& out;
    std::ostream& err;
    const ScriptRegistry& commands;
};

} // namespace app
