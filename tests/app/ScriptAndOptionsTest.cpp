/*
 * Checks the text-handling parts of the program that need no running game: parsing the command
 * line, looking up a value in a JSON state, comparing it with an expected text, and expanding date
 * words. The larger tests are tables in which a row gives the input, whether it must be accepted
 * and, for options, a part of the error. Everything is called directly with literal input, so no
 * test depends on another.
 */
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include <gtest/gtest.h>

using app::Options;
using app::ScriptRunner;
using nlohmann::json;

// The order of options must not matter to the rules between them, so these can be judged only once
// all have been read: a row may name --script before or after the option it is combined with.
TEST(OptionsTest, ParsesWhatTheCommandLineOffersAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string errorPart;
    };
    // Refusals cover four kinds: a missing value, a value of the wrong form, an unknown name, and
    // options that cannot go together. With --replay, the seed and preferences are refused because
    // the recording supplies what the run starts from.
    const Case cases[] = {
        {{}, true, ""},
        {{"--headless", "--prefs", "/tmp/x", "--seed", "7"}, true, ""},
        {{"--script", "a.play", "--window"}, true, ""},
        {{"--script-help"}, true, ""},
        {{"--log-level", "debug"}, true, ""},
        {{"--log-level", "loud"}, false, "--log-level needs error, warn, info or debug, not 'loud'"},
        {{"--log-level"}, false, "--log-level needs"},
        {{"--window"}, false, "--window goes with --script"},
        {{"--script"}, false, "--script needs a script file"},
        {{"--seed", "seven"}, false, "whole number"},
        {{"--fly"}, false, "unknown option '--fly'"},
        {{"--script", "a", "--window", "--headless"}, false, "exclude each other"},
        {{"--record", "r.replay", "--script", "a.play", "--dump", "end.json"}, true, ""},
        {{"--replay", "r.replay", "--window", "--dump", "end.json"}, true, ""},
        {{"--record"}, false, "--record needs a file"},
        {{"--replay", "r", "--script", "a"}, false, "--script does not go with --replay"},
        {{"--replay", "r", "--record", "s"}, false, "--record does not go with --replay"},
        {{"--replay", "r", "--seed", "3"}, false, "--seed does not go with --replay: the recording holds the seed"},
        {{"--replay", "r", "--prefs", "/tmp/x"}, false, "--prefs does not go with --replay"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = Options::Parse(c.args, error);
        EXPECT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "(none)" : c.args[0]);
        // Errors are compared by part, so the wording around it may change freely.
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
    std::string error;
    auto o = Options::Parse({"--headless", "--prefs", "/tmp/x", "--seed", "7"}, error);
    ASSERT_TRUE(o);
    // An unset optional differs from false here: it means that the user has not chosen.
    EXPECT_FALSE(o->touch) << "the layout follows the devices unless asked";
    EXPECT_TRUE(Options::Parse({"--touch"}, error)->touch);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->prefsDir, "/tmp/x");
    EXPECT_EQ(o->seed, 7u);
}

TEST(ScriptExpectTest, LooksUpPathsThroughObjectsAndArrays) {
    json doc = json::parse(R"({"screen":"Menu","ledger":{"Route":5},"crew":["玩家2","玩家3"]})");
    // Must be an ASSERT where a result is going to be used; a missing path gives a null pointer,
    // not an exception.
    ASSERT_NE(ScriptRunner::Lookup(doc, "ledger.Route"), nullptr);
    // A path step into an array is an index from zero, so crew.1 is the second of two entries and
    // crew.2 is already past the end.
    EXPECT_EQ(*ScriptRunner::Lookup(doc, "crew.1"), "玩家3");
    EXPECT_EQ(ScriptRunner::Lookup(doc, "crew.2"), nullptr);
    EXPECT_EQ(ScriptRunner::Lookup(doc, "crew.-1"), nullptr);
    // Route holds the number 5, which has nothing beneath it; stepping further gives null as well.
    EXPECT_EQ(ScriptRunner::Lookup(doc, "ledger.Route.x"), nullptr);
    EXPECT_EQ(ScriptRunner::Lookup(doc, "timeline"), nullptr) << "an absent part reads as absent";
}

// The expected side is text because it comes from a script line, and the type of the actual value
// decides how it is read. For a number, 0.01066 must match its written form; a list is searched
// for a whole element and a text for a substring. A pairing that makes no sense, such as 100 with
// "lots" or ordering two texts, does not pass.
TEST(ScriptExpectTest, ComparesNumbersTextsAndLists) {
    struct Case {
        json actual;
        std::string op, expected;
        bool pass;
    };
    const Case cases[] = {
        {100, "==", "100", true},   {100, "==", "99", false},  {0.01066, "==", "0.01066", true},
        {3, ">", "2", true},        {3, "<", "2", false},      {3, ">=", "3", true},
        {"Menu", "==", "Menu", true}, {"Menu", "!=", "Flight", true}, {true, "==", "true", true},
        {json::array({"MainMenu"}), "contains", "MainMenu", true},
        {json::array({"MainMenu"}), "contains", "Crosshair", false},
        {"前往驾驶舱，启动飞机！", "contains", "驾驶舱", true},
        {100, "==", "lots", false}, {"x", "<", "y", false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ScriptRunner::Compare(c.actual, c.op, c.expected, error), c.pass)
            << c.actual.dump() << " " << c.op << " " << c.expected;
    }
}

TEST(ScriptExpectTest, ExpandsUtcDates) {
    std::string today = ScriptRunner::Expand("${today}");
    std::string yesterday = ScriptRunner::Expand("${yesterday}");
    ASSERT_EQ(today.size(), 8u);
    EXPECT_NE(today, yesterday);
    // The word is replaced where it stands and the rest of the line is kept.
    EXPECT_EQ(ScriptRunner::Expand("pref K ${today}"), "pref K " + today);
}
