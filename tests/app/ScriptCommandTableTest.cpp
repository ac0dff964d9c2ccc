/*
 * Guards the table of script commands from three sides: its agreement with the README, the
 * checking of a line's arguments, and the rules a table must meet to be assembled. Lines are only
 * parsed here, so no command runs and no session is needed. A successful parse yields a call from
 * which arguments are read by name, and the tests of reading follow that path.
 */
#include "app/ScriptCall.h"
#include "app/ScriptRegistry.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using app::ScriptArea;
using app::ScriptCall;
using app::ScriptCommand;
using app::ScriptRegistry;

namespace {
using K = ScriptCommand::Kind;

// A handler that does nothing, for tables that must have one; a row meant to break another rule
// would otherwise be refused for its missing handler.
bool nothing(ScriptCall&) { return true; }

// The rows "| `usage` | help |" of the README's command-line section.
std::set<std::string> readmeRows() {
    // Three steps up from this source file, past the app and tests folders, lead to the root. If
    // the file cannot be opened, the loop reads nothing and the result is empty.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "README.md");
    std::set<std::string> rows;
    // The first group is the usage without its backquotes, the second the help up to the last bar.
    // Heading and separator rows have no backquoted first cell and do not match.
    const std::regex row(R"(^\s*\| `([^`]+)` \| (.*) \|\s*$)");
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        // A heading of the second level switches the section on or off. Deeper headings start with
        // three signs, do not match "## ", and so leave the section open.
        if (line.starts_with("## ")) inSection = line == "## Command line";
        std::smatch m;
        if (inSection && std::regex_match(line, m, row)) rows.insert(m[1].str() + " — " + m[2].str());
    }
    return rows;
}
} // namespace

TEST(ScriptCommandTableTest, TheReadmeListsExactlyTheCommandsOfTheTable) {
    std::set<std::string> table;
    for (const ScriptArea& area : ScriptRegistry::Default().Areas())
        for (const ScriptCommand& c : area.commands) table.insert(c.Usage() + " — " + c.help);
    const std::set<std::string> readme = readmeRows();
    // Stops here when nothing was read, instead of reporting each command as missing.
    ASSERT_FALSE(readme.empty()) << "the README's command table was not found";
    // Compared in both directions, so a forgotten row and a leftover row both fail, and the
    // offending text is named. Usage and help are joined into one string, so a change in either
    // counts.
    for (const std::string& r : table) EXPECT_TRUE(readme.count(r)) << "missing from the README: " << r;
    for (const std::string& r : readme) EXPECT_TRUE(table.count(r)) << "in the README but not in the table: " << r;
}

TEST(ScriptCommandTableTest, ArgumentsAreCheckedBeforeAnyCommandRuns) {
    struct Case {
        const char* line;
        bool ok;
        const char* errorPart; // for a refused line
    };
    // Limits are tried at their edge: 86400 seconds is accepted. Texts that a number parser may
    // accept, such as inf and nan, must be refused, as must values too large for their type: 1e39
    // exceeds the largest float, about 3.4e38.
    const Case cases[] = {
        {"", true, ""},
        {"   # a comment", true, ""},
        {"wait 2.5", true, ""},
        {"wait 86400", true, ""},
        {"wait 40000000", false, "SECONDS must be a number of seconds from 0 to 86400, not '40000000'"},
        {"wait -1", false, "from 0"},
        {"wait inf", false, "not 'inf'"},
        {"wait nan", false, "not 'nan'"},
        {"wait", false, "wait: missing SECONDS (usage: wait SECONDS)"},
        {"frames 3 4", false, "unexpected '4'"},
        {"frames -1", false, "N must be a whole number from 0"},
        {"frames 2.5", false, "not '2.5'"},
        {"seed 99999999999", false, "whole number"},
        {"hold Vertical 1e39", false, "VALUE must be a number"},
        {"teleport 1 2", false, "missing Z (usage: teleport X Y Z [YAW])"},
        {"teleport 1 2 3", true, ""},
        {"teleport 1 2 3 90 5", false, "unexpected '5'"},
        {"expect coins ~= 1", false, "OP must be one of =="},
        {"expect-shown RouteCard0 yes", false, "SHOWN must be true or false"},
        {"fly 3", false, "unknown command 'fly'"},
        {"echo", true, ""},
    };
    for (const Case& c : cases) {
        std::optional<ScriptCall> call;
        std::string error;
        EXPECT_EQ(ScriptRegistry::Default().Parse(c.line, call, error), c.ok) << c.line << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.line << ": " << error;
        }
    }
}

TEST(ScriptCommandTableTest, HandlersReadArgumentsByName) {
    std::optional<ScriptCall> call;
    std::string error;
    const ScriptRegistry& table = ScriptRegistry::Default();
    ASSERT_TRUE(table.Parse(R"(click "Route Card" 0)", call, error)) << error;
    // The quotes are taken off and the words joined with one space.
    EXPECT_EQ(call->Text("NAME"), "Route Card 0") << "a text argument takes the rest of the line";
    ASSERT_TRUE(table.Parse("teleport 5 1.5 -2", call, error)) << error;
    EXPECT_FLOAT_EQ(call->Number("Z"), -2.0f);
    // An optional argument left out has to be told apart from one given as zero, so handlers ask
    // Has first.
    EXPECT_FALSE(call->Has("YAW"));
    ASSERT_TRUE(table.Parse("teleport 5 1.5 -2 180", call, error)) << error;
    EXPECT_TRUE(call->Has("YAW"));
    EXPECT_FLOAT_EQ(call->Number("YAW"), 180.0f);
    ASSERT_TRUE(table.Parse(R"(pref-string Name "")", call, error)) << error;
    EXPECT_EQ(call->Text("VALUE"), "") << "quotes give an empty word";
    ASSERT_TRUE(table.Parse("expect-shown X false", call, error)) << error;
    EXPECT_FALSE(call->Bool("SHOWN"));
    EXPECT_THROW(call->Text("WHAT"), std::logic_error) << "a handler asking for an argument it lacks is a fault";
}

TEST(ScriptCommandTableTest, AMalformedTableIsRefusedWhenAssembled) {
    struct Case {
        const char* what;
        std::vector<ScriptCommand> commands;
    };
    // A row breaks one rule each. A text takes the rest of the line, so nothing could follow it;
    // and with a required M after an optional N, "say 5" would not show which of the two the 5 is
    // for.
    const Case cases[] = {
        {"repeated name", {{"go", {}, "go", nothing}, {"go", {}, "again", nothing}}},
        {"no handler", {{"go", {}, "go", nullptr}}},
        {"no help", {{"go", {}, "", nothing}}},
        {"two-line help", {{"go", {}, "go\nnow", nothing}}},
        {"two-word name", {{"go on", {}, "go", nothing}}},
        {"text not last", {{"say", {{"TEXT", K::Text}, {"N", K::Int}}, "say", nothing}}},
        {"required after optional", {{"say", {{"N", K::Int, true}, {"M", K::Int}}, "say", nothing}}},
    };
    for (const Case& c : cases) EXPECT_THROW(ScriptRegistry({{"area", c.commands, {}}}), std::invalid_argument) << c.what;
    // The same name in two areas is refused too: a command belongs to one area.
    EXPECT_THROW(ScriptRegistry({{"a", {{"go", {}, "go", nothing}}, {}}, {"b", {{"go", {}, "go", nothing}}, {}}}),
                 std::invalid_argument);
    // The counterpart to the refusals: a lone optional argument is well formed, so the constructor
    // does not simply throw for every small table.
    EXPECT_NO_THROW(ScriptRegistry({{"a", {{"go", {{"N", K::Int, true}}, "go", nothing}}, {}}}));
}
