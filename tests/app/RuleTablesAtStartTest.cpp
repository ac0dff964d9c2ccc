// The rule tables are checked before the game starts: a broken file stops the program with the
// file and field named and a non-zero exit, and nothing is played.
#include "app/CommandLine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/flight/FlightRules.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Points the resource root at a temporary folder with its own rules and collects the log lines,
// because the log is where the start reports what is wrong.
class RuleTablesAtStartTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skycrew-rules-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "rules");
        // The text arrives as a view, so each line is copied into a string that outlasts the call.
        previous = engine::Log::SetSink([this](engine::Log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        engine::Log::SetSink(previous);
        // The root has to be reset before the reload below: the rule tables belong to the process,
        // and later tests need the shipped ones.
        engine::Resources::SetRoot({});
        std::string error;
        EXPECT_TRUE(game::FlightRules::Load(error)) << error;
        fs::remove_all(dir);
    }
    // Runs the program with the given rules text and returns its exit code.
    int Start(const std::string& rulesText) {
        std::ofstream(dir / "rules" / "flight_rules.json") << rulesText;
        engine::Resources::SetRoot(dir);
        std::vector<std::string> args{"skycrew", "--headless", "--prefs", (dir / "prefs").string()};
        // These pointers lead into the strings of args, so they are taken once args is complete
        // and must not outlive it.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return app::RunCommandLine(static_cast<int>(argv.size()), argv.data(), {});
    }
    fs::path dir;
    std::vector<std::string> lines;
    engine::Log::Sink previous;
};

} // namespace

TEST_F(RuleTablesAtStartTest, ABrokenFileStopsTheStartNamingFileAndField) {
    // Read before Start moves the root away from the shipped resources.
    std::ifstream shipped(engine::Resources::Root() / game::FlightRules::TablePath);
    std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const std::string good = R"("price": 800)";
    ASSERT_NE(text.find(good), std::string::npos);
    // Replaces the first match, which the expected message places at upgrades[4].
    text.replace(text.find(good), good.size(), R"("price": -800)");
    EXPECT_EQ(Start(text), 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("flight_rules.json: upgrades[4].price: must not be negative (-800)"), std::string::npos)
        << lines.back();
    // The fixture never creates this folder, so finding it would mean that the game had started.
    EXPECT_FALSE(fs::exists(dir / "prefs")) << "nothing ran";
}

TEST_F(RuleTablesAtStartTest, AMissingFileStopsTheStart) {
    fs::remove_all(dir / "rules");
    engine::Resources::SetRoot(dir);
    std::vector<std::string> args{"skycrew", "--headless"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(app::RunCommandLine(static_cast<int>(argv.size()), argv.data(), {}), 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("flight_rules.json: missing"), std::string::npos) << lines.back();
}
