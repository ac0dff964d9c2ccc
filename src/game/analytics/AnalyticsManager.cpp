/*
 * Collects analytics events and hands them to listeners, with one record kept for the flight in
 * progress. Each event passes through Report, which settles the parameters and calls the listeners
 * in turn. While a flight is open its record is saved to Prefs at intervals and on pause or loss
 * of focus; ending it deletes the copy and reports the flight. A copy still stored at the next
 * start means the flight was cut short, and it is reported as a quit once a listener exists.
 */
#include "game/analytics/AnalyticsManager.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "game/analytics/AnalyticsJson.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/tutorial/Tutorial.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <limits>

namespace game {

const std::array<const char*, 6> AnalyticsManager::RouteIds{"novice",        "storm_cargo", "volcano_rescue",
                                                            "long_distance", "extreme",     "final"};
const std::array<const char*, 6> AnalyticsManager::UpgradeIds{"extinguish_system", "stabilizer_wing",
                                                              "premium_client",    "cargo_rack",
                                                              "fast_parachute",    "fleet_insurance"};

namespace {
// The offset counts days of 86400 seconds, so -1 gives yesterday's date.
std::string LocalDate(int dayOffset) {
    const int64_t now = engine::WallClock::NowNanoseconds() / 1000000000 + int64_t{86400} * dayOffset;
    return engine::WallClock::LocalDate(now, true);
}
} // namespace

std::string AnalyticsManager::Today() { return today ? today() : LocalDate(0); }

// The listener id counter is not reset here, so an id handed out earlier is not given to a new
// listener afterwards.
void AnalyticsManager::ResetStatics() {
    initialized = false;
    mainMenuReachReported = false;
    listeners.clear();
    flight.reset();
    recovered.reset();
    firstLaunchDate.clear();
    flightOpen = false;
    tutorialOpen = false;
    nextCheckpoint = 0.0;
    tutorialStep = 0;
    tutorialStepStarted = 0.0;
    activeTasks.clear();
}

uint32_t AnalyticsManager::AddListener(Listener listener) {
    const uint32_t id = nextListenerId++;
    listeners.push_back({id, std::move(listener)});
    // The listener is stored first, so a flight recovered during this call already has someone to
    // hear it.
    Initialize();
    // Needed when Initialize ran earlier with no listeners and left a recovered flight waiting.
    ReportRecovered();
    return id;
}

void AnalyticsManager::RemoveListener(uint32_t id) {
    std::erase_if(listeners, [id](const Slot& s) { return s.id == id; });
}

void AnalyticsManager::Initialize() {
    if (initialized) return;
    // Set before the work below, because recovering a flight may call Report, which calls
    // Initialize again.
    initialized = true;
    firstLaunchDate = engine::Prefs::GetString(FirstLaunchDateKey, "");
    if (firstLaunchDate.empty()) {
        // With no stored date, traces of earlier play decide: if one of the three keys exists, the
        // first launch is put at yesterday and the player counts as old; with none of them it is
        // today and the player counts as new.
        int offset = -1;
        if (!engine::Prefs::HasKey("FirstLaunchTutorialStarted") && !engine::Prefs::HasKey("Tutorial"))
            offset = engine::Prefs::HasKey("MoneyAtMatchStart") ? -1 : 0;
        firstLaunchDate = offset == 0 ? Today() : LocalDate(offset);
        engine::Prefs::SetString(FirstLaunchDateKey, firstLaunchDate);
        engine::Prefs::Save();
    }
    RecoverInterruptedFlight();
}

std::string AnalyticsManager::UserType() {
    Initialize();
    // The comparison is made at each call, so a player turns from new to old when the date
    // changes.
    return firstLaunchDate == Today() ? "new" : "old";
}

// Brings a double into the int32 range: 2.5 gives 3, -2.5 gives -3, 1e12 gives 2147483647 and NaN
// gives 0. The limits are tested before the cast, since converting a value out of range is
// undefined.
int32_t AnalyticsManager::RoundParameter(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::round(value); // halves away from zero
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

void AnalyticsManager::Report(std::string_view eventName, AnalyticsParameters parameters) {
    // True for an empty name as well, so empty and blank names are both dropped.
    if (std::all_of(eventName.begin(), eventName.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }))
        return;
    if (eventName == "main_menu_reach") {
        if (mainMenuReachReported) return;
        // Set even when nobody is listening, so the event goes out at most once until
        // ResetStatics.
        mainMenuReachReported = true;
    }
    Initialize();
    bool hasUserType = false;
    for (auto& [key, value] : parameters) {
        // Listeners get whole numbers in place of doubles; a duration of 1234.6 arrives as 1235.
        if (const double* d = std::get_if<double>(&value)) value = RoundParameter(*d);
        if (key == "user_type") hasUserType = true;
    }
    // A user type given by the caller stands: a recovered flight keeps the one saved with it
    // rather than today's.
    if (!hasUserType) parameters.emplace_back("user_type", UserType());
    // Listeners may add or remove listeners while being called, which would upset a loop over the
    // live list. One removed during an event still receives that event.
    const std::vector<Slot> snapshot = listeners;
    for (const Slot& s : snapshot) {
        // Caught for each listener, so one that throws does not keep the event from the rest or
        // reach the game code.
        try {
            s.fn(eventName, parameters);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("[Analytics] 监听异常: ") + e.what());
        } catch (...) {
            engine::Log::Warning("[Analytics] 监听异常: unknown");
        }
    }
}

void AnalyticsManager::TrackMainMenuReach() { Report("main_menu_reach", {}); }

// ---- tutorial ----

void AnalyticsManager::BeginTutorial() {
    Initialize();
    tutorialOpen = true;
    tutorialStep = 0;
}

void AnalyticsManager::StartTutorialStep(int stepId) {
    Initialize();
    // A repeat of the current step is ignored, so its timer is not restarted.
    if (stepId < 1 || !tutorialOpen || stepId == tutorialStep) return;
    // Moving on completes the step before it, which keeps starts and completions in order.
    CompleteTutorialStep();
    tutorialStep = stepId;
    tutorialStepStarted = engine::Time::RealtimeAsDouble();
    Report("tutorial_step_start", {{"step_id", stepId}});
}

void AnalyticsManager::CompleteTutorialStep() {
    Initialize();
    if (!tutorialOpen || tutorialStep == 0) return;
    const int step = tutorialStep;
    // Cleared before reporting, so a second call finds no open step and cannot report it twice.
    tutorialStep = 0;
    const double ms = std::max(0.0, (engine::Time::RealtimeAsDouble() - tutorialStepStarted) * 1000.0);
    Report("tutorial_step_complete", {{"step_id", step}, {"duration_ms", ms}});
}

void AnalyticsManager::EndTutorial() {
    Initialize();
    // A step still open is dropped without a completion event; call CompleteTutorialStep first if
    // it should count.
    tutorialOpen = false;
    tutorialStep = 0;
}

// ---- flight record ----

void AnalyticsManager::TrackRouteSelected(int route, int ticket, bool reportClick) {
    Initialize();
    // Rejected before any state changes, so a bad route or a running tutorial leaves an open
    // flight as it was.
    if (tutorialOpen || Tutorial::Running() || route < 0 || route >= static_cast<int>(RouteIds.size())) return;
    // Must come before the record is replaced, as the old flight is reported from it.
    if (flightOpen) QuitFlight("exit_button");
    flight = FlightRecord{};
    flight->userType = UserType();
    flight->ticket = ticket;
    flightOpen = true;
    activeTasks.clear();
    // Stored at once, so a flight cut short before the first Tick can still be recovered.
    SaveCheckpoint();
    if (reportClick)
        Report("route_select_click", {{"route_id", std::string(RouteIds[static_cast<size_t>(route)])},
                                      {"ticket_price", ticket}});
}

void AnalyticsManager::TrackFleetUpgrade(int type, int levelAfter, int cost) {
    if (type < 0 || type >= static_cast<int>(UpgradeIds.size())) return;
    Report("fleet_upgrade_click", {{"upgrade_type", std::string(UpgradeIds[static_cast<size_t>(type)])},
                                   {"level_after", levelAfter},
                                   {"cost", cost}});
}

void AnalyticsManager::TrackFlightStarted() {
    // Changes only the phase, and only for an open flight; a flight that ends before this call is
    // reported with the phase its new record began with.
    Initialize();
    if (!flightOpen || !flight) return;
    flight->phase = "flight";
    SaveCheckpoint();
}

void AnalyticsManager::RefreshFlight() {
    if (!flight) return;
    flight->userType = UserType();
    // An inactive ledger or a missing timeline leaves the last figures in place, so a flight ended
    // after they are gone still reports what was last seen.
    if (const FlightEconomy* ledger = FlightEconomy::Instance; ledger && ledger->Active)
        flight->income = ledger->Earnings;
    if (const ScenarioManager* timeline = ScenarioManager::Instance) {
        flight->distance = timeline->DistanceMetres();
        flight->seconds = timeline->FlightTime;
    }
}

void AnalyticsManager::SaveCheckpoint() {
    // Without this test, a late pause or focus event would store a finished flight again and it
    // would be reported as interrupted at the next start.
    if (!flightOpen || !flight) return;
    RefreshFlight();
    // The record's text is built in the same buffer every time.
    checkpointText.clear();
    flight->AppendJson(checkpointText);
    engine::Prefs::SetString(PendingFlightKey, checkpointText);
    engine::Prefs::Save();
}

void AnalyticsManager::Tick() {
    if (!flightOpen) return;
    const double now = engine::Time::RealtimeAsDouble();
    // nextCheckpoint is 0 after a flight ends, so the first Tick of the next one normally saves at
    // once.
    if (now < nextCheckpoint) return;
    nextCheckpoint = now + CheckpointSeconds;
    SaveCheckpoint();
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    if (paused) SaveCheckpoint();
}

void AnalyticsManager::OnApplicationFocus(bool focused) {
    if (!focused) SaveCheckpoint();
}

void AnalyticsManager::OnApplicationQuit() { FinishFlight("quit", "system_kill"); }

// Ends an open flight once: later calls return at the first test, so quitting after a crash adds
// no second event. The record itself stays in memory, which is what lets ResumeFlight carry on
// with it.
void AnalyticsManager::FinishFlight(std::string_view endType, std::string_view quitSource) {
    if (!flightOpen || !flight) return;
    // Has to run before the report, to take in what changed since the last checkpoint.
    RefreshFlight();
    flightOpen = false;
    nextCheckpoint = 0.0;
    // The stored copy goes before the listeners run, so a flight that one of them opens keeps the
    // copy it saves.
    engine::Prefs::DeleteKey(PendingFlightKey);
    engine::Prefs::Save();
    ReportFlight(*flight, endType, quitSource);
}

void AnalyticsManager::TrackFlightEnd(bool success) { FinishFlight(success ? "success" : "crash", ""); }

void AnalyticsManager::QuitFlight(std::string_view source) {
    // Only these three sources are passed on; another one is reported as exit_button.
    const bool known = source == "exit_button" || source == "system_kill" || source == "disconnect";
    FinishFlight("quit", known ? source : "exit_button");
}

void AnalyticsManager::NotifyDisconnected() { QuitFlight("disconnect"); }

void AnalyticsManager::ReportFlight(const FlightRecord& record, std::string_view endType,
                                    std::string_view quitSource) {
    Report("flight_end", {{"user_type", record.userType},
                          {"end_type", std::string(endType)},
                          {"distance_m", static_cast<double>(record.distance)},
                          {"flight_time_s", static_cast<double>(record.seconds)},
                          {"scenario_count", record.scenarios},
                          {"event_complete_count", record.completed},
                          {"quit_source", std::string(quitSource)},
                          {"phase", record.phase},
                          {"ticket_price", record.ticket},
                          {"income", record.income},
                          {"profit", record.Profit()}});
}

// Reopens the last flight with its totals, so its next end reports the figures of the whole
// flight. Does nothing if there is no record, a flight is already open or a tutorial is running.
void AnalyticsManager::ResumeFlight() {
    Initialize();
    if (!flight || flightOpen || tutorialOpen) return;
    flightOpen = true;
    // Tasks of type 8 are forgotten, so the same one can be counted again after resuming. The
    // others stay in the set and are not counted twice.
    std::erase_if(activeTasks, [](const std::string& k) { return k.starts_with("8:"); });
    SaveCheckpoint();
}

void AnalyticsManager::RecoverInterruptedFlight() {
    if (!engine::Prefs::HasKey(PendingFlightKey)) return;
    const std::string text = engine::Prefs::GetString(PendingFlightKey, "");
    std::string error;
    std::optional<FlightRecord> record;
    try {
        record = FlightRecord::FromJson(text, error);
    } catch (const std::exception& e) {
        // A throw and an empty result end up the same way below: a warning, and the unreadable
        // copy is deleted so that it does not come back at each start.
        error = e.what();
    }
    if (!record) {
        engine::Log::Warning("[Analytics] 无法读取上次对局快照: " + error);
        engine::Prefs::DeleteKey(PendingFlightKey);
        engine::Prefs::Save();
        return;
    }
    // Kept (in memory and stored) until someone listens: reported, then deleted.
    recovered = std::move(record);
    ReportRecovered();
}

void AnalyticsManager::ReportRecovered() {
    if (!recovered || listeners.empty()) return;
    // Copied and cleared before reporting, because a listener that adds another listener gets back
    // here and would otherwise report the flight again.
    const FlightRecord record = *recovered;
    recovered.reset();
    ReportFlight(record, "quit", "system_kill");
    // A flight opened since holds the key now: its own record stays.
    if (!flightOpen) {
        engine::Prefs::DeleteKey(PendingFlightKey);
        engine::Prefs::Save();
    }
}

// ---- task counting ----

bool AnalyticsManager::CanCountTask() {
    // Tasks count only in an open flight outside the tutorial, while the game is started and not
    // ended and the timeline is active.
    if (!flightOpen || tutorialOpen) return false;
    const GameManager* gm = GameManager::Instance;
    if (!gm || !gm->GameStarted() || gm->GameEnded()) return false;
    const ScenarioManager* timeline = ScenarioManager::Instance;
    return timeline && timeline->FlightActive;
}

// Type 8 with key 3 gives "8:3"; ResumeFlight relies on the type coming first, followed by a
// colon.
std::string AnalyticsManager::TaskKey(int type, int64_t key) { return std::to_string(type) + ":" + std::to_string(key); }

void AnalyticsManager::ScenarioStarted(int type, int64_t key) {
    if (!CanCountTask() || !flight) return;
    // The insert succeeds only for a task not yet active, so a repeated start counts once; after
    // completion or cancelling, the same key counts as a new task.
    if (activeTasks.insert(TaskKey(type, key)).second) ++flight->scenarios;
}

void AnalyticsManager::ScenarioCompleted(int type, int64_t key) {
    if (!CanCountTask() || !flight) return;
    // Only a task counted as started can be counted as completed, and only once.
    if (activeTasks.erase(TaskKey(type, key)) > 0) ++flight->completed;
}

// The start stays counted; the task just can no longer complete. It skips the CanCountTask test,
// so a task can be dropped at any time.
void AnalyticsManager::ScenarioCancelled(int type, int64_t key) { activeTasks.erase(TaskKey(type, key)); }

// ---- other events ----

void AnalyticsManager::TrackRevive(std::string_view adStatus) {
    // An unknown status is reported as failed, so listeners see only these three values.
    const bool known = adStatus == "completed" || adStatus == "closed" || adStatus == "failed";
    Report("revive_click", {{"ad_status", std::string(known ? adStatus : "failed")}});
}

void AnalyticsManager::TrackPlayAgain() { Report("play_again_click", {}); }
void AnalyticsManager::TrackReturnHome() { Report("return_home_click", {}); }

std::string AnalyticsManager::PayloadJson(const AnalyticsParameters& parameters) {
    return AnalyticsJson::PayloadJson(parameters);
}

std::string AnalyticsManager::Escape(std::string_view text) { return AnalyticsJson::Escape(text); }

} // namespace game
