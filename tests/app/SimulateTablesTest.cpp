/*
 * Checks the simulate command from its arguments to its results: option and policy parsing, the
 * CSV form of a flight, the ordered summary and the per-flight seeds. Most tests run a table in
 * which an error fragment is looked up inside the message, so wording around the fragment may
 * change freely. Text that gets recorded, such as a row or a policy, is read back and written
 * again to show that it stays the same. Rows go through Order before Summarise, which is what
 * makes the summary independent of the order they arrived in.
 */
#include "app/SimulateOptions.h"
#include "app/SimulateSummary.h"
#include "app/Simulator.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <sstream>

using app::FlightRow;
using app::SimulateOptions;
using app::SimulateSummary;

TEST(SimulateOptionsTest, ParsesAnExperimentAndRefusesBadValuesByName) {
    struct Case {
        std::vector<std::string> args;
        std::string errorPart; // empty: accepted
    };
    // Several cases sit on a boundary. Seed 4294967295 is the largest 32-bit unsigned value, shard
    // K counts from 1 so 0/2 is refused, and with three flights the indexes are 0 to 2, so --only
    // 3 is one too far. The nan case matters because comparisons with NaN are false, so a range
    // check written as "below the minimum" would let it through.
    const Case cases[] = {
        {{"--out", "d"}, ""},
        {{"--out", "d", "--route", "2", "--flights", "5", "--seed", "4294967295", "--jobs", "3", "--shard", "2/3",
          "--max-time", "30", "--jump-below", "0.5", "--jump-earnings", "100", "--policy", "crew:jump-after=60"},
         ""},
        {{"--merge", "a", "b"}, ""},
        {{}, "simulate needs --out DIR"},
        {{"--out", "d", "--route", "6"}, "--route needs all or a route from 0 to 5, not '6'"},
        {{"--out", "d", "--flights", "0"}, "--flights needs a whole number from 1"},
        {{"--out", "d", "--seed", "-1"}, "--seed needs a whole number"},
        {{"--out", "d", "--shard", "3/2"}, "--shard needs K/N with 1 <= K <= N, not '3/2'"},
        {{"--out", "d", "--shard", "0/2"}, "--shard needs K/N"},
        {{"--out", "d", "--shard", "1"}, "--shard needs K/N"},
        {{"--out", "d", "--jump-below", "1.5"}, "--jump-below needs a number from 0"},
        {{"--out", "d", "--max-time", "nan"}, "--max-time needs a number"},
        {{"--out", "d", "--flights", "3", "--only", "3"}, "--only 3 is not below --flights 3"},
        {{"--out"}, "--out needs a value"},
        {{"--merge"}, "--merge needs one or more folders"},
        {{"--out", "d", "--fast"}, "unknown option '--fast'"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The 6 is the number of routes, which makes 0 to 5 the valid ones.
        const auto o = SimulateOptions::Parse(c.args, 6, error);
        // Calling back() on an empty vector is undefined, and one case has no arguments.
        const std::string shown = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(o.has_value(), c.errorPart.empty()) << shown << ": " << error;
        if (!c.errorPart.empty()) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
    std::string error;
    const auto all = SimulateOptions::Parse({"--out", "d"}, 6, error);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->routes, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "every route unless one is named";
    // The later --route replaces the earlier "all" rather than adding to it, so only route 2
    // remains. In 2/3 the first number goes to shard and the second to shards.
    const auto one = SimulateOptions::Parse({"--route", "all", "--route", "2", "--out", "d", "--shard", "2/3"}, 6, error);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->routes, std::vector<int>{2});
    EXPECT_EQ(one->shard, 2);
    EXPECT_EQ(one->shards, 3);
}

namespace {
// Builds a row from the values the tests vary. Upgrades, tasks, events and scenarios keep the
// defaults of FlightRow, so a test that needs them sets them afterwards. The policy text separates
// its settings with semicolons because a comma would split the CSV column.
FlightRow row(int route, int index, unsigned seed, const char* outcome, double time, double distance, int earnings,
              int profit, double stability) {
    FlightRow r;
    r.route = route;
    r.index = index;
    r.seed = seed;
    r.outcome = outcome;
    r.flightTime = time;
    r.distance = distance;
    r.earnings = earnings;
    r.profit = profit;
    r.stability = stability;
    r.policy = "crew:jump-below=0.25;jump-earnings=0;jump-after=0";
    return r;
}

// A good line with field `name` replaced by `value`.
std::string withField(const std::string& name, const std::string& value) {
    // This seed is above 2147483647, so reading it as a signed 32-bit number would not give it
    // back.
    FlightRow r = row(3, 17, 4000000000u, "escape", 123.4567, 1851.85, 250, -1250, 0.2239);
    std::vector<std::string> names, fields;
    std::string part;
    // Header and row are split the same way so that a column can be found by name instead of by
    // position. A final empty column would yield no item from getline, so the last field of the
    // row must have a value.
    for (std::istringstream in(SimulateSummary::CsvHeader()); std::getline(in, part, ',');) names.push_back(part);
    for (std::istringstream in(SimulateSummary::ToCsv(r)); std::getline(in, part, ',');) fields.push_back(part);
    std::string out;
    // A name that matches no column leaves the good line unchanged, and the caller then sees a
    // line accepted that it expected to be refused. The replacement must not contain a comma, or
    // the later columns would shift.
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + (names[i] == name ? value : fields[i]);
    return out;
}
} // namespace

TEST(SimulateSummaryTest, CsvRowsSurviveTheRoundTripAndBadFieldsAreNamed) {
    FlightRow r = row(3, 17, 4000000000u, "escape", 123.4567, 1851.85, 250, -1250, 0.2239);
    r.upgrades = "Wings=3;Skill=Bucket";
    // Each position in tasks and events is one kind, and the tests rely on the order: index 9 of
    // tasks is the hull count.
    r.tasks = {1, 2, 0, 0, 1, 0, 0, 1, 4, 3};
    r.events = {2, 2, 0, 1, 1, 0, 0, 1, 9};
    r.scenarios = 2;
    FlightRow back;
    std::string error;
    ASSERT_TRUE(SimulateSummary::FromCsv(SimulateSummary::ToCsv(r), back, error)) << error;
    // Texts are compared instead of the doubles, so the check holds even where writing rounds a
    // value.
    EXPECT_EQ(SimulateSummary::ToCsv(back), SimulateSummary::ToCsv(r)) << "written, read and written again: the same text";
    EXPECT_EQ(back.seed, 4000000000u);
    EXPECT_EQ(back.profit, -1250);
    EXPECT_EQ(back.tasks[9], 3) << "hull repairs";
    // The total is the sum of the kinds: 2 + 2 + 0 + 1 + 1 + 0 + 0 + 1 + 9 = 16.
    EXPECT_EQ(back.EventCount(), 16);
    EXPECT_EQ(back.upgrades, "Wings=3;Skill=Bucket");
    // Reading a CRLF file line by line with getline leaves the carriage return at the end of the
    // last field.
    ASSERT_TRUE(SimulateSummary::FromCsv(SimulateSummary::ToCsv(r) + "\r", back, error)) << "a CRLF line: " << error;

    // All but the first case spoil one column of an otherwise good line, so the named field has to
    // be the one at fault. The events case is a cross-check: 99 is a valid number by itself, but
    // the row's counts by kind are all zero and their sum must equal the total.
    const std::pair<std::string, const char*> bad[] = {
        {"0,1,2,escape,1,2,3,4,0.5", "expected 32 fields, found 9"},
        {withField("outcome", "landed"), "field outcome is not valid: 'landed'"},
        {withField("route", "-1"), "field route"},
        {withField("seed", "x"), "field seed"},
        {withField("flight_time", "inf"), "field flight_time"},
        {withField("earnings", "3.5"), "field earnings"},
        {withField("stability", ""), "field stability"},
        {withField("policy", "hero"), "field policy is not valid: 'hero'"},
        {withField("policy", "crew:jump-below=2"), "field policy"},
        {withField("upgrades", "Wheels=2"), "field upgrades is not valid: 'Wheels=2'"},
        {withField("tasks_hull", "-3"), "field tasks_hull"},
        {withField("events", "99"), "field events is 99 but the events by kind add up to 0"},
        {withField("scenarios", "2x"), "field scenarios"},
    };
    for (const auto& [line, why] : bad) {
        // The string is shared by all cases, and an old message could satisfy the next one. After
        // 'hero' it would still contain "field policy", which is just what the jump-below=2 case
        // looks for.
        error.clear();
        FlightRow target = row(0, 0, 0, "crash", 0, 0, 0, 0, 0);
        target.tasks = {1, 2, 0, 0, 1, 0, 0, 1, 4, 3};
        EXPECT_FALSE(SimulateSummary::FromCsv(line, target, error)) << line;
        EXPECT_NE(error.find(why), std::string::npos) << line << ": " << error;
    }
}

TEST(SimulateSummaryTest, TheReaderRefusesAnOldOrForeignFileByName) {
    const std::string good = SimulateSummary::CsvHeader() + "\n" +
                             SimulateSummary::ToCsv(row(1, 0, 5, "crash", 60, 900, 0, -1500, 0)) + "\n";
    const std::pair<std::string, const char*> cases[] = {
        {good, ""},
        {"", "shard: is empty"},
        {std::string(SimulateSummary::OldCsvHeader) + "\n1,0,5,crash,60,900,0,-1500,0\n", "written by an older simulator"},
        {"name,score\nx,1\n", "the first line is not the flights header"},
        {good + "1,1,5,crash\n", "shard:3: expected 32 fields, found 4"},
    };
    for (const auto& [text, why] : cases) {
        std::istringstream in(text);
        std::vector<FlightRow> rows;
        std::string error;
        const bool ok = SimulateSummary::ReadCsvText(in, "shard", rows, error);
        EXPECT_EQ(ok, std::string(why).empty()) << error;
        if (!ok) {
            EXPECT_NE(error.find(why), std::string::npos) << error;
        }
    }
}

TEST(SimulateSummaryTest, PercentilesAreNearestRankAndTheSummaryIgnoresRowOrder) {
    // Nearest rank takes the value at position ceil(p / 100 * n), with no interpolation. For ten
    // values, 5 gives ceil(0.5) = 1, 50 gives 5 and 95 gives ceil(9.5) = 10. One value is the
    // answer for any percentile, as ceil(0.05) is 1.
    const std::vector<double> v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(SimulateSummary::Percentile(v, 5), 1);
    EXPECT_EQ(SimulateSummary::Percentile(v, 50), 5);
    EXPECT_EQ(SimulateSummary::Percentile(v, 95), 10);
    EXPECT_EQ(SimulateSummary::Percentile({42}, 5), 42);

    std::vector<FlightRow> rows{row(1, 0, 1, "crash", 60, 900, 0, -1500, 0), row(0, 1, 2, "escape", 200, 3000, 120, 120, 0.2),
                                row(1, 1, 3, "escape", 90, 1350, 300, -1200, 0.1),
                                row(0, 0, 4, "timeout", 300, 4500, 10, 10, 0.9)};
    rows[0].tasks[9] = 4;
    rows[2].tasks[9] = 2;
    // Copied after the hull counts are set, so both vectors hold the same flights and differ only
    // in order.
    std::vector<FlightRow> shuffled{rows[2], rows[0], rows[3], rows[1]};
    std::string error;
    ASSERT_TRUE(SimulateSummary::Order(rows, error));
    ASSERT_TRUE(SimulateSummary::Order(shuffled, error));
    const auto s = SimulateSummary::Summarise(rows);
    EXPECT_EQ(s, SimulateSummary::Summarise(shuffled));
    EXPECT_EQ(s["flights"], 4);
    // Route 1 has one crash and one escape, so the share is 1 / 2. Its hull repairs of 4 and 2
    // average to 3, and the lower of its profits -1500 and -1200 is the minimum.
    EXPECT_EQ(s["routes"]["1"]["crashShare"], 0.5);
    EXPECT_EQ(s["routes"]["1"]["profit"]["min"], -1500);
    EXPECT_EQ(s["routes"]["1"]["meanTasks"]["hull"], 3.0);
    EXPECT_EQ(s["routes"]["0"]["timeouts"], 1);
    // Route 0 has times 200 and 300, and rank ceil(0.95 * 2) = 2 picks the second.
    EXPECT_EQ(s["routes"]["0"]["flightTime"]["P95"], 300);

    // Order has sorted the vector, so rows[0] is now flight 0 of route 0 and no longer the crash
    // on route 1 it was built with. Adding it again repeats that route and index, which is refused
    // because the flight would be counted twice.
    rows.push_back(rows[0]);
    EXPECT_FALSE(SimulateSummary::Order(rows, error));
    EXPECT_NE(error.find("flight 0 of route 0 appears twice"), std::string::npos) << error;
}

TEST(SimulatePolicyTest, ThePlayerLeavesByItsRule) {
    struct Case {
        const char* policy;
        float stability;
        int earnings;
        float time;
        bool out;
    };
    // The rules work independently, and one that is met is enough to leave: at stability 0.9 the
    // flight still ends once earnings reach 800. The earnings and time limits include the limit
    // itself, as 799 stays and 800 leaves, 119.9 stays and 120 leaves. Settings may be separated
    // by a comma or a semicolon.
    const Case cases[] = {
        {"crew", 0.30f, 5000, 500.0f, false},                   // default: stability alone
        {"crew", 0.24f, 0, 10.0f, true},
        {"crew:jump-below=0", 0.0f, 0, 10.0f, false},            // never on stability
        {"crew:jump-below=0.5,jump-earnings=800", 0.9f, 799, 10.0f, false},
        {"crew:jump-below=0.5,jump-earnings=800", 0.9f, 800, 10.0f, true},
        {"idle:jump-earnings=0", 0.9f, 100000, 10.0f, false},   // 0: never on earnings
        {"idle:jump-after=120", 0.9f, 0, 119.9f, false},
        {"crew:jump-after=120;jump-below=0", 0.9f, 0, 120.0f, true},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto parsed = app::PlayerPolicy::Parse(c.policy, error);
        ASSERT_TRUE(parsed) << c.policy << ": " << error;
        EXPECT_EQ(parsed->WantsOut(c.stability, c.earnings, c.time), c.out)
            << c.policy << " at stability " << c.stability << ", earnings " << c.earnings << ", " << c.time << " s";
        // Results record the canonical text, so parsing it must give a policy that writes the same
        // text again.
        const auto again = app::PlayerPolicy::Parse(parsed->Canonical(), error);
        ASSERT_TRUE(again) << parsed->Canonical();
        EXPECT_EQ(again->Canonical(), parsed->Canonical()) << "the recorded policy reads back as itself";
    }
    const std::pair<const char*, const char*> bad[] = {
        {"hero", "--policy needs idle or crew, not 'hero'"},
        {"crew:jump-below=1.5", "jump-below needs a number from 0 to 1, not '1.5'"},
        {"crew:jump-earnings=-4", "jump-earnings needs a whole number"},
        {"crew:fly=1", "unknown setting 'fly=1'"},
    };
    for (const auto& [text, why] : bad) {
        std::string error;
        EXPECT_FALSE(app::PlayerPolicy::Parse(text, error)) << text;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

TEST(SimulateOptionsTest, UpgradesAndPolicyAreParsedRecordedAndStored) {
    // These are the level limits of the six fleet upgrades, in the order of upgrades.fleet. The
    // largest int stands for no limit.
    const std::array<int, 6> caps{2147483647, 2147483647, 2147483647, 10, 16, 16};
    std::string error;
    // --jump-below comes before --policy here, so the later policy text must change the name and
    // earnings without discarding the 0.4 already given.
    auto o = SimulateOptions::Parse({"--out", "d", "--upgrades", "all,Passive=Runner", "--jump-below", "0.4", "--policy",
                                     "idle:jump-earnings=500"},
                                    6, error, caps);
    ASSERT_TRUE(o) << error;
    // The commas typed by the user are recorded as semicolons, which lets the text sit in one CSV
    // column.
    EXPECT_EQ(o->upgradesText, "all;Passive=Runner");
    EXPECT_EQ(o->upgrades.fleet, (std::array<int, 6>{20, 20, 20, 10, 16, 16})) << "at the cap, 20 without one";
    EXPECT_EQ(o->policy.name, "idle");
    EXPECT_FLOAT_EQ(o->policy.jumpBelow, 0.4f) << "--jump-below still names the policy's setting";
    EXPECT_EQ(o->policy.jumpEarnings, 500);
    const auto prefs = o->upgrades.Prefs();
    // The number in the key counts from 0: entry 4 has level 16, while entry 3 would have 10. A
    // named choice is stored as a number too, and Runner is 0.
    EXPECT_NE(std::find(prefs.begin(), prefs.end(), std::pair<std::string, int>{"Tarv.Fleet.4", 16}), prefs.end());
    EXPECT_NE(std::find(prefs.begin(), prefs.end(), std::pair<std::string, int>{"Passive", 0}), prefs.end());

    o = SimulateOptions::Parse({"--out", "d"}, 6, error, caps);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->upgradesText, "none");
    EXPECT_EQ(o->policy.Canonical(), "crew:jump-below=0.25;jump-earnings=0;jump-after=0") << "the default policy";
    // Insurance=16 is exactly at its limit and must be accepted, while Racks=11 below is one over
    // its limit of 10.
    o = SimulateOptions::Parse({"--out", "d", "--upgrades", "Racks=3,Insurance=16,Skill=Rocket"}, 6, error, caps);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->upgradesText, "Racks=3;Insurance=16;Skill=Rocket");

    const std::pair<const char*, const char*> bad[] = {
        {"Racks=11", "Racks needs a level from 0 to 10, not '11'"},
        {"Wheels=1", "unknown upgrade 'Wheels'"},
        {"Skill=Fly", "Skill is one of Bucket, Burger, Push, Grapple, Rocket, not 'Fly'"},
        {"some", "--upgrades needs none, all or Key=Level"},
    };
    for (const auto& [text, why] : bad) {
        EXPECT_FALSE(SimulateOptions::Parse({"--out", "d", "--upgrades", text}, 6, error, caps)) << text;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

TEST(SimulatorTest, FlightSeedsDependOnSeedRouteAndIndexOnly) {
    std::set<unsigned> seen;
    // Neighbouring seeds are the hard case. A plain sum of seed and index would give flight 1 of
    // experiment 0 and flight 0 of experiment 1 the same value. The set drops duplicates, so its
    // size reaches 900 only if every seed differs.
    for (unsigned s : {0u, 1u, 2u})
        for (int route = 0; route < 6; ++route)
            for (int i = 0; i < 50; ++i) seen.insert(app::Simulator::FlightSeed(s, route, i));
    EXPECT_EQ(seen.size(), 3u * 6u * 50u) << "no two flights of these experiments share a seed";
    EXPECT_EQ(app::Simulator::FlightSeed(7, 2, 9), app::Simulator::FlightSeed(7, 2, 9));
}
