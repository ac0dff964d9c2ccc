#include "app/SimulateOptions.h"
#include "app/SimulateSummary.h"
#include "app/Simulator.h"
#include <gtest/gtest.h>
#include <set>

using app::FlightRow;
using app::SimulateOptions;
using app::SimulateSummary;

TEST(SimulateOptionsTest, ParsesAnExperimentAndRefusesBadValuesByName) {
    struct Case {
        std::vector<std::string> args;
        std::string errorPart; // empty: accepted
    };
    const Case cases[] = {
        {{"--out", "d"}, ""},
        {{"--out", "d", "--route", "2", "--flights", "5", "--seed", "4294967295", "--jobs", "3", "--shard", "2/3",
          "--max-time", "30", "--jump-below", "0.5", "--jump-earnings", "100"},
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
        const auto o = SimulateOptions::Parse(c.args, 6, error);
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
    const auto one = SimulateOptions::Parse({"--route", "all", "--route", "2", "--out", "d", "--shard", "2/3"}, 6, error);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->routes, std::vector<int>{2});
    EXPECT_EQ(one->shard, 2);
    EXPECT_EQ(one->shards, 3);
}

TEST(SimulateSummaryTest, CsvRowsSurviveTheRoundTripAndBadFieldsAreNamed) {
    const FlightRow row{3, 17, 4000000000u, "escape", 123.4567, 1851.85, 250, -1250, 0.2239};
    FlightRow back;
    std::string error;
    ASSERT_TRUE(SimulateSummary::FromCsv(SimulateSummary::ToCsv(row), back, error)) << error;
    EXPECT_EQ(SimulateSummary::ToCsv(back), SimulateSummary::ToCsv(row)) << "written, read and written again: the same text";
    EXPECT_EQ(back.seed, 4000000000u);
    EXPECT_EQ(back.profit, -1250);

    const std::pair<const char*, const char*> bad[] = {
        {"0,1,2,escape,1,2,3,4", "expected 9 fields, found 8"},
        {"0,1,2,landed,1,2,3,4,0.5", "field outcome"},
        {"-1,1,2,crash,1,2,3,4,0.5", "field route"},
        {"0,1,x,crash,1,2,3,4,0.5", "field seed"},
        {"0,1,2,crash,inf,2,3,4,0.5", "field flight_time"},
        {"0,1,2,crash,1,2,3.5,4,0.5", "field earnings"},
        {"0,1,2,crash,1,2,3,4,", "field stability"},
    };
    for (const auto& [line, why] : bad) {
        error.clear();
        EXPECT_FALSE(SimulateSummary::FromCsv(line, back, error)) << line;
        EXPECT_NE(error.find(why), std::string::npos) << line << ": " << error;
    }
}

TEST(SimulateSummaryTest, PercentilesAreNearestRankAndTheSummaryIgnoresRowOrder) {
    const std::vector<double> v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(SimulateSummary::Percentile(v, 5), 1);
    EXPECT_EQ(SimulateSummary::Percentile(v, 50), 5);
    EXPECT_EQ(SimulateSummary::Percentile(v, 95), 10);
    EXPECT_EQ(SimulateSummary::Percentile({42}, 5), 42);

    std::vector<FlightRow> rows{{1, 0, 1, "crash", 60, 900, 0, -1500, 0},
                                {0, 1, 2, "escape", 200, 3000, 120, 120, 0.2},
                                {1, 1, 3, "escape", 90, 1350, 300, -1200, 0.1},
                                {0, 0, 4, "timeout", 300, 4500, 10, 10, 0.9}};
    std::vector<FlightRow> shuffled{rows[2], rows[0], rows[3], rows[1]};
    std::string error;
    ASSERT_TRUE(SimulateSummary::Order(rows, error));
    ASSERT_TRUE(SimulateSummary::Order(shuffled, error));
    const auto s = SimulateSummary::Summarise(rows);
    EXPECT_EQ(s, SimulateSummary::Summarise(shuffled));
    EXPECT_EQ(s["flights"], 4);
    EXPECT_EQ(s["routes"]["1"]["crashShare"], 0.5);
    EXPECT_EQ(s["routes"]["1"]["profit"]["min"], -1500);
    EXPECT_EQ(s["routes"]["0"]["timeouts"], 1);
    EXPECT_EQ(s["routes"]["0"]["flightTime"]["P95"], 300);

    rows.push_back(rows[0]);
    EXPECT_FALSE(SimulateSummary::Order(rows, error));
    EXPECT_NE(error.find("flight 0 of route 0 appears twice"), std::string::npos) << error;
}

TEST(SimulatorTest, FlightSeedsDependOnSeedRouteAndIndexOnly) {
    std::set<unsigned> seen;
    for (unsigned s : {0u, 1u, 2u})
        for (int route = 0; route < 6; ++route)
            for (int i = 0; i < 50; ++i) seen.insert(app::Simulator::FlightSeed(s, route, i));
    EXPECT_EQ(seen.size(), 3u * 6u * 50u) << "no two flights of these experiments share a seed";
    EXPECT_EQ(app::Simulator::FlightSeed(7, 2, 9), app::Simulator::FlightSeed(7, 2, 9));
}
