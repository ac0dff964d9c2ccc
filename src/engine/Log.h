#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Diagnostic lines on standard error, with levels; standard output stays for what the user asked
// for. Tests can catch every line, whatever the level, with a sink.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Debug(std::string_view message) { Write(Level::Debug, message); }
    static void Info(std::string_view message) { Write(Level::Info, message); }
    static void Warning(std::string_view message) { Write(Level::Warning, message); }
    static void Error(std::string_view message) { Write(Level::Error, message); }
    static void Write(Level level, std::string_view message);

    // Replaces the output; an empty sink restores stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);
    // Lines below this level are not written to stderr (Info unless set).
    static void SetLevel(Level lowest);
    static Level CurrentLevel();
    // Quiet: warnings and errors only; not quiet: from Info up.
    static void SetQuiet(bool quiet) { SetLevel(quiet ? Level::Warning : Level::Info); }
    // "error", "warn", "info" or "debug"; none for anything else.
    static std::optional<Level> ParseLevel(std::string_view name);
};

} // namespace engine
