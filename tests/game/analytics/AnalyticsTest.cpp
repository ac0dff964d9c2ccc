/*
 * Follows events from the AnalyticsManager calls to the listeners and into JSON text, and follows
 * the record of an open flight through the preferences. The manager, the clock and the preferences
 * are shared static state, so the fixture resets them around each test. Listen collects what
 * arrives in heard, and the tests then read parameters by position, which makes their order part
 * of what is checked. A flight stored by an earlier run is reported at the moment a listener is
 * added, so in those tests the preference must be written before Listen is called.
 */
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "game/analytics/AnalyticsJson.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/FlightRecord.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace game;

namespace {

// Holds its own copies, because the listener is handed a string view and a reference that need not
// outlive the call.
struct Heard {
    std::string name;
    AnalyticsParameters parameters;
};

class AnalyticsTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        // The test's name is part of the folder's name, so two tests of this fixture do not share
        // stored preferences.
        dir = std::filesystem::temp_directory_path() /
              ("skycrew_analytics_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Emptied before Prefs opens it, so an entry left by a run that broke off cannot be read
        // as this test's own.
        std::filesystem::remove_all(dir);
        engine::Prefs::Open(dir);
        AnalyticsManager::ResetStatics();
        // A fixed date keeps the user type, which depends on the day, the same whenever the tests
        // run.
        AnalyticsManager::today = [] { return std::string("2026-12-24"); };
    }
    void TearDown() override {
        AnalyticsManager::ResetStatics();
        AnalyticsManager::today = nullptr;
        // Closed before the folder is removed, and without saving, since nothing stored here is
        // wanted after the test.
        engine::Prefs::CloseWithoutSaving();
        std::filesystem::remove_all(dir);
    }
    // The listener captures this and writes to heard, so it must not be called once the fixture is
    // gone. Each call adds a further listener: after two calls one event would be recorded twice.
    void Listen() {
        AnalyticsManager::AddListener([this](std::string_view name, const AnalyticsParameters& p) {
            heard.push_back({std::string(name), p});
        });
    }
    // Keeps the order of the parameters, so comparing with a list of names checks their sequence
    // as well as their presence.
    static std::vector<std::string> Keys(const AnalyticsParameters& p) {
        std::vector<std::string> k;
        for (const auto& e : p) k.push_back(e.first);
        return k;
    }
    std::filesystem::path dir;
    std::vector<Heard> heard;
};

} // namespace

// Doubles reach the listener as 32-bit integers: 2.5 becomes 3 and -2.5 becomes -3, a NaN becomes
// 0, and 1e12 and -1e12 stop at the largest and smallest int32_t. The user type follows the
// caller's own parameters.
TEST_F(AnalyticsTest, FractionsArriveRoundedHalfAwayFromZeroAndUserTypeIsAppended) {
    Listen();
    AnalyticsManager::Report("probe", {{"a", 2.5}, {"b", -2.5}, {"c", std::numeric_limits<double>::quiet_NaN()},
                                       {"d", 1e12}, {"e", -1e12}, {"f", std::string("x")}, {"g", true}});
    ASSERT_EQ(heard.size(), 1u);
    const AnalyticsParameters& p = heard[0].parameters;
    EXPECT_EQ(Keys(p), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "user_type"}));
    EXPECT_EQ(std::get<int32_t>(p[0].second), 3);
    EXPECT_EQ(std::get<int32_t>(p[1].second), -3);
    EXPECT_EQ(std::get<int32_t>(p[2].second), 0);
    EXPECT_EQ(std::get<int32_t>(p[3].second), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(std::get<int32_t>(p[4].second), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(std::get<std::string>(p[7].second), "new") << "a fresh install is new on its first day";
    AnalyticsManager::Report("  \t", {});
    AnalyticsManager::TrackMainMenuReach();
    AnalyticsManager::TrackMainMenuReach();
    EXPECT_EQ(heard.size(), 2u) << "blank names dropped; the menu reach once per run";
}

TEST_F(AnalyticsTest, AThrowingListenerIsLoggedAndTheOthersStillHear) {
    // Registered ahead of the recording listener, so a delivery in that order meets the exception
    // before it reaches the recorder.
    AnalyticsManager::AddListener([](std::string_view, const AnalyticsParameters&) { throw std::runtime_error("boom"); });
    Listen();
    // The caught exception is logged, so the log is silenced for just this call.
    engine::Log::SetQuiet(true);
    AnalyticsManager::TrackPlayAgain();
    engine::Log::SetQuiet(false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "play_again_click");
}

TEST_F(AnalyticsTest, EveryEventLineIsValidJson) {
    // Covers a quote inside a key, and a quote, a backslash and control characters inside a value.
    // The space before "end" is needed: a hex escape takes in every hex digit that follows, so
    // without it the e would become part of \x1f.
    const AnalyticsParameters p{{"k\"ey", std::string("a\"b\\c\n\r\t\x01\x1f end")},
                                {"inf", std::numeric_limits<double>::infinity()},
                                {"none", std::monostate{}},
                                {"n", int32_t{-7}},
                                {"big", int64_t{1} << 40},
                                {"on", false}};
    const std::string line = AnalyticsJson::EventLine("ev\x02", p);
    // The newline in the value must appear as an escape, so that one event stays one line of text.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_EQ(j["event"], "ev\x02");
    EXPECT_EQ(j["params"]["k\"ey"], "a\"b\\c\n\r\t\x01\x1f end");
    // JSON has no number for infinity, so it is written as null, the same as a parameter without a
    // value.
    EXPECT_TRUE(j["params"]["inf"].is_null());
    EXPECT_TRUE(j["params"]["none"].is_null());
    EXPECT_EQ(j["params"]["n"], -7);
    // 2 to the power 40 is 1099511627776, beyond 32 bits, so this fails if the value is narrowed
    // on the way.
    EXPECT_EQ(j["params"]["big"], int64_t{1} << 40);
    EXPECT_EQ(j["params"]["on"], false);
    // The payload is the bare object of parameters, without the event name and "params" wrapper
    // that EventLine adds.
    EXPECT_EQ(AnalyticsManager::PayloadJson({{"k", std::string("a\"b")}}), "{\"k\":\"a\\\"b\"}");
}

TEST_F(AnalyticsTest, ARecoveredFlightWaitsForAListenerThenIsReportedOnceAndDeleted) {
    FlightRecord r;
    r.userType = "old";
    r.phase = "flight";
    r.ticket = 100;
    r.income = 350;
    r.scenarios = 3;
    r.completed = 2;
    r.distance = 812.4f;
    r.seconds = 54.5f;
    // Puts the record where an interrupted flight would have left it, before the manager
    // initializes.
    engine::Prefs::SetString(AnalyticsManager::PendingFlightKey, r.ToJson());
    AnalyticsManager::Initialize();
    EXPECT_TRUE(engine::Prefs::HasKey(AnalyticsManager::PendingFlightKey)) << "nobody has heard it yet";
    Listen();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "flight_end");
    const AnalyticsParameters& p = heard[0].parameters;
    EXPECT_EQ(Keys(p), (std::vector<std::string>{"user_type", "end_type", "distance_m", "flight_time_s",
                                                 "scenario_count", "event_complete_count", "quit_source", "phase",
                                                 "ticket_price", "income", "profit"}));
    EXPECT_EQ(std::get<std::string>(p[0].second), "old");
    EXPECT_EQ(std::get<std::string>(p[1].second), "quit");
    // Whole numbers by the same rounding as other events: 812.4 becomes 812, while 54.5 lies
    // halfway and goes up to 55.
    EXPECT_EQ(std::get<int32_t>(p[2].second), 812);
    EXPECT_EQ(std::get<int32_t>(p[3].second), 55);
    EXPECT_EQ(std::get<std::string>(p[6].second), "system_kill");
    EXPECT_EQ(std::get<int32_t>(p[10].second), 250) << "profit 350 - 100";
    // Deleted and saved: a new run finds nothing.
    engine::Prefs::CloseWithoutSaving();
    // The folder is not emptied this time. Since the close dropped unsaved changes, the key can be
    // absent only if its removal had already reached the disk.
    engine::Prefs::Open(dir);
    EXPECT_FALSE(engine::Prefs::HasKey(AnalyticsManager::PendingFlightKey));
    Listen();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AnalyticsTest, OnlyASoundStoredRecordIsAccepted) {
    // Apart from the first two, which are not objects, each text departs from a good record in one
    // place: an unknown user type or phase, a negative ticket or distance, a distance too large
    // for a double, a missing "seconds", a ticket above 2147483647, and a fractional ticket.
    const char* refused[] = {
        "not json",
        "[]",
        R"({"userType":"guest","phase":"flight","ticket":0,"income":0,"scenarios":0,"completed":0,"distance":0,"seconds":0})",
        R"({"userType":"new","phase":"landed","ticket":0,"income":0,"scenarios":0,"completed":0,"distance":0,"seconds":0})",
        R"({"userType":"new","phase":"flight","ticket":-1,"income":0,"scenarios":0,"completed":0,"distance":0,"seconds":0})",
        R"({"userType":"new","phase":"flight","ticket":0,"income":0,"scenarios":0,"completed":0,"distance":-1,"seconds":0})",
        R"({"userType":"new","phase":"flight","ticket":0,"income":0,"scenarios":0,"completed":0,"distance":1e999,"seconds":0})",
        R"({"userType":"new","phase":"flight","ticket":0,"income":0,"scenarios":0,"completed":0,"distance":0})",
        R"({"userType":"new","phase":"flight","ticket":3000000000,"income":0,"scenarios":0,"completed":0,"distance":0,"seconds":0})",
        R"({"userType":"new","phase":"flight","ticket":1.5,"income":0,"scenarios":0,"completed":0,"distance":0,"seconds":0})",
    };
    for (const char* text : refused) {
        std::string error;
        EXPECT_FALSE(FlightRecord::FromJson(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // A refused record is dropped with a warning and nothing is reported.
    engine::Prefs::SetString(AnalyticsManager::PendingFlightKey, refused[3]);
    // Silenced before Listen, because adding the listener is what reads the stored record and
    // gives the warning.
    engine::Log::SetQuiet(true);
    Listen();
    engine::Log::SetQuiet(false);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(engine::Prefs::HasKey(AnalyticsManager::PendingFlightKey));

    FlightRecord r;
    r.income = std::numeric_limits<int32_t>::max();
    r.ticket = 0;
    // The extremes still fit: 2147483647 - 0 is the largest int32_t, and 0 - 2147483647 is one
    // above the smallest.
    EXPECT_EQ(r.Profit(), std::numeric_limits<int32_t>::max());
    r.income = 0;
    r.ticket = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(r.Profit(), -std::numeric_limits<int32_t>::max());
    std::string error;
    // The largest ticket survives being written and read back, which sets the accepted limit
    // against the refused 3000000000 above.
    auto back = FlightRecord::FromJson(r.ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->ticket, r.ticket);
}

// Starting the open step again sends nothing, and starting another one first completes the open
// one. The calls for steps 1, 1 and 2 therefore give three events: start 1, complete 1, start 2.
TEST_F(AnalyticsTest, TutorialStepsOpenOneAtATime) {
    Listen();
    AnalyticsManager::StartTutorialStep(1);
    EXPECT_TRUE(heard.empty()) << "no tutorial open";
    AnalyticsManager::BeginTutorial();
    AnalyticsManager::StartTutorialStep(1);
    AnalyticsManager::StartTutorialStep(1);
    // Moves the game clock on by a quarter second while step 1 is open, which its completion
    // reports as 250 milliseconds.
    engine::Time::BeginFrame(0.25f);
    AnalyticsManager::StartTutorialStep(2);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].name, "tutorial_step_start");
    EXPECT_EQ(heard[1].name, "tutorial_step_complete");
    EXPECT_EQ(std::get<int32_t>(heard[1].parameters[0].second), 1);
    EXPECT_EQ(std::get<int32_t>(heard[1].parameters[1].second), 250);
    EXPECT_EQ(std::get<int32_t>(heard[2].parameters[0].second), 2);
    AnalyticsManager::TrackRouteSelected(0, 100, true);
    EXPECT_FALSE(AnalyticsManager::FlightOpen()) << "a tutorial flight is not recorded";
    AnalyticsManager::EndTutorial();
    AnalyticsManager::CompleteTutorialStep();
    // Still three: the route choice, the end of the tutorial with step 2 open, and a completion
    // after that end have all sent nothing.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(AnalyticsTest, ASecondRouteEndsTheOpenRecordAsAQuit) {
    Listen();
    AnalyticsManager::TrackRouteSelected(1, 300, true);
    // The record is stored as soon as the route is chosen, so a run that dies in flight leaves
    // something to recover.
    EXPECT_TRUE(engine::Prefs::HasKey(AnalyticsManager::PendingFlightKey));
    AnalyticsManager::TrackRouteSelected(2, 500, true);
    // The second choice closes the first flight before a new one opens, so the end of the first is
    // the second event heard.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].name, "route_select_click");
    EXPECT_EQ(std::get<std::string>(heard[0].parameters[0].second), "storm_cargo");
    EXPECT_EQ(heard[1].name, "flight_end");
    EXPECT_EQ(std::get<std::string>(heard[1].parameters[6].second), "exit_button");
    // Nothing was earned on the first flight, so the profit is 0 - 300.
    EXPECT_EQ(std::get<int32_t>(heard[1].parameters[10].second), -300);
    AnalyticsManager::QuitFlight("whatever");
    // A quit source that is not known is reported as "exit_button" instead of being passed on.
    EXPECT_EQ(std::get<std::string>(heard.back().parameters[6].second), "exit_button");
    EXPECT_FALSE(engine::Prefs::HasKey(AnalyticsManager::PendingFlightKey));
    AnalyticsManager::TrackRevive("odd");
    // An unknown revive result is likewise replaced, here by "failed".
    EXPECT_EQ(std::get<std::string>(heard.back().parameters[0].second), "failed");
    AnalyticsManager::TrackFleetUpgrade(6, 1, 10);
    EXPECT_EQ(heard.back().name, "revive_click") << "an unknown upgrade sends nothing";
}
