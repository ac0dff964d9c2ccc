/*
 * Checks which log lines reach stderr at each lowest level, how level names are parsed, and that a
 * sink is told of lines stderr leaves out. The level and the sink are global, so each change is
 * undone before the test ends.
 */
#include "engine/Log.h"
#include <gtest/gtest.h>

using engine::Log;

namespace {
// Writes one line of each level with the given lowest level and returns what reached stderr.
std::string writtenAt(Log::Level lowest) {
    // Kept so that the caller's level survives the call.
    const Log::Level before = Log::CurrentLevel();
    Log::SetLevel(lowest);
    testing::internal::CaptureStderr();
    Log::Debug("d");
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    std::string text = testing::internal::GetCapturedStderr();
    Log::SetLevel(before);
    return text;
}
} // namespace

TEST(LogTest, WritesTheLevelsFromTheLowestAskedForToStderr) {
    struct Case {
        const char* name;
        std::string written;
    };
    const Case cases[] = {
        {"debug", "debug: d\ni\nwarning: w\nerror: e\n"},
        {"info", "i\nwarning: w\nerror: e\n"},
        {"warn", "warning: w\nerror: e\n"},
        {"error", "error: e\n"},
    };
    // Parsing and filtering are tested together: the parsed level is the one the four lines are
    // written with.
    for (const Case& c : cases) {
        auto level = Log::ParseLevel(c.name);
        ASSERT_TRUE(level) << c.name;
        EXPECT_EQ(writtenAt(*level), c.written) << c.name;
    }
    // Names must match exactly: case counts, and the short form \"warn\" is accepted where
    // \"warning\" is not.
    for (const char* wrong : {"", "Debug", "warning", "verbose"}) EXPECT_FALSE(Log::ParseLevel(wrong)) << wrong;
}

TEST(LogTest, ASinkSeesEveryLevelWhateverIsWrittenToStderr) {
    const Log::Level before = Log::CurrentLevel();
    Log::SetLevel(Log::Level::Error);
    std::vector<Log::Level> seen;
    auto previous = Log::SetSink([&](Log::Level level, std::string_view) { seen.push_back(level); });
    Log::Debug("host call");
    Log::Warning("asset missing");
    // The sink refers to the local `seen`, so it must be replaced before the test returns.
    Log::SetSink(previous);
    Log::SetLevel(before);
    EXPECT_EQ(seen, (std::vector<Log::Level>{Log::Level::Debug, Log::Level::Warning}));
}
