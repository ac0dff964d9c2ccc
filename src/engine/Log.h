#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Plain diagnostic lines on stderr; tests can catch them with a sink.
class Log {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Info(std::string_view message) { Write(Level::Info, message); }
    static void Warning(std::string_view message) { Write(Level::Warning, message); }
    static void Error(std::string_view message) { Write(Level::Error, message); }
    static void Write(Level level, std::string_view message);
    // Replaces the output; an empty sink restores stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);
    static void SetQuiet(bool quiet);
};

} // namespace engine
