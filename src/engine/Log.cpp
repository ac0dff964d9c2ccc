/*
 * Sends each message to the installed sink or, when there is none, to standard error with a prefix
 * for its level.
 */
#include "engine/Log.h"
#include <cstdio>

namespace engine {

namespace {
Log::Sink& sink() {
    // Built on first use, so logging works even while other static objects are being constructed.
    static Log::Sink s;
    return s;
}
Log::Level lowestLevel = Log::Level::Info;

const char* prefix(Log::Level level) {
    switch (level) {
    case Log::Level::Error: return "error: ";
    case Log::Level::Warning: return "warning: ";
    case Log::Level::Debug: return "debug: ";
    default: return "";
    }
}
} // namespace

void Log::Write(Level level, std::string_view message) {
    if (sink()) {
        sink()(level, message);
        return;
    }
    // Relies on Level being declared from least to most severe. With Warning set, Info is dropped
    // here, but a sink has already received it above.
    if (level < lowestLevel) return;
    std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void Log::SetLevel(Level lowest) { lowestLevel = lowest; }

Log::Level Log::CurrentLevel() { return lowestLevel; }

std::optional<Log::Level> Log::ParseLevel(std::string_view name) {
    if (name == "error") return Level::Error;
    if (name == "warn") return Level::Warning;
    if (name == "info") return Level::Info;
    if (name == "debug") return Level::Debug;
    return std::nullopt;
}

} // namespace engine
