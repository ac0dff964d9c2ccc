#include "engine/Log.h"
#include <cstdio>

namespace engine {

namespace {
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}
bool quietFlag = false;
} // namespace

void Log::Write(Level level, std::string_view message) {
    if (sink()) {
        sink()(level, message);
        return;
    }
    if (quietFlag && level == Level::Info) return;
    const char* prefix = level == Level::Error ? "error: " : (level == Level::Warning ? "warning: " : "");
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void Log::SetQuiet(bool quiet) { quietFlag = quiet; }

} // namespace engine
