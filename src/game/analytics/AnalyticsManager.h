#pragma once
#include "game/analytics/AnalyticsValue.h"
#include "game/analytics/FlightRecord.h"
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

namespace game {

// Gameplay event reporting: named events with their parameters, handed to whoever listens, and
// the flight followed as a record that is stored every 3 s while it is open, so that a flight the
// system killed is reported at the next start.
class AnalyticsManager {
public:
    using Listener = std::function<void(std::string_view name, const AnalyticsParameters& parameters)>;

    static constexpr const char* FirstLaunchDateKey = "Tarv.Analytics.FirstLaunchDate";
    static constexpr const char* PendingFlightKey = "Tarv.Analytics.PendingFlight";
    static constexpr float CheckpointSeconds = 3.0f;
    static const std::array<const char*, 6> RouteIds;
    static const std::array<const char*, 6> UpgradeIds;

    // Adds a listener; the first one also hears a flight left open by the last run. Returns an id.
    static uint32_t AddListener(Listener listener);
    static void RemoveListener(uint32_t id);

    static void ResetStatics();
    static void Initialize();
    static std::string UserType();
    static void Report(std::string_view eventName, AnalyticsParameters parameters);

    static void TrackMainMenuReach();
    static void BeginTutorial();
    static void StartTutorialStep(int stepId);
    static void CompleteTutorialStep();
    static void EndTutorial();
    static void TrackRouteSelected(int route, int ticket, bool reportClick);
    static void TrackFleetUpgrade(int type, int levelAfter, int cost);
    static void TrackFlightStarted();

    // Task counting; type is a FlightEvent value, key the slot index, scenario run or identity.
    static void ScenarioStarted(int type, int64_t key);
    static void ScenarioCompleted(int type, int64_t key);
    static void ScenarioCancelled(int type, int64_t key);
    template <class E, class K> requires(std::is_enum_v<E> && std::is_integral_v<K>)
    static void ScenarioStarted(E type, K key) { ScenarioStarted(static_cast<int>(type), static_cast<int64_t>(key)); }
    template <class E, class K> requires(std::is_enum_v<E> && std::is_integral_v<K>)
    static void ScenarioCompleted(E type, K key) { ScenarioCompleted(static_cast<int>(type), static_cast<int64_t>(key)); }
    template <class E, class K> requires(std::is_enum_v<E> && std::is_integral_v<K>)
    static void ScenarioCancelled(E type, K key) { ScenarioCancelled(static_cast<int>(type), static_cast<int64_t>(key)); }
    static bool CanCountTask();

    static void TrackFlightEnd(bool success);
    static void QuitFlight(std::string_view source);
    static void NotifyDisconnected();
    static void ResumeFlight();
    static void TrackRevive(std::string_view adStatus);
    static void TrackPlayAgain();
    static void TrackReturnHome();

    // Periodic work, every frame.
    static void Tick();
    static void OnApplicationPause(bool paused);
    static void OnApplicationFocus(bool focused);
    static void OnApplicationQuit();

    static std::string PayloadJson(const AnalyticsParameters& parameters);
    static std::string Escape(std::string_view text);
    // A fraction as an event carries it: rounded half away from zero, kept inside int32; NaN is 0.
    static int32_t RoundParameter(double value);

    // The current or last flight record, and whether it is open (scripted play, tests).
    static const std::optional<FlightRecord>& Flight() { return flight; }
    static bool FlightOpen() { return flightOpen; }
    // Today's date as "yyyy-MM-dd"; tests may set a fixed one.
    static inline std::function<std::string()> today;

private:
    static void SaveCheckpoint();
    static void RefreshFlight();
    static void FinishFlight(std::string_view endType, std::string_view quitSource);
    static void ReportFlight(const FlightRecord& record, std::string_view endType, std::string_view quitSource);
    static void RecoverInterruptedFlight();
    static void ReportRecovered();
    static std::string Today();
    static std::string TaskKey(int type, int64_t key);

    struct Slot {
        uint32_t id;
        Listener fn;
    };
    static inline bool initialized = false;
    static inline bool mainMenuReachReported = false;
    static inline std::vector<Slot> listeners;
    static inline uint32_t nextListenerId = 1;
    static inline std::optional<FlightRecord> flight;
    // A record left open by the last run, kept until someone listens.
    static inline std::optional<FlightRecord> recovered;
    static inline std::string firstLaunchDate;
    static inline bool flightOpen = false;
    static inline std::string checkpointText;
    static inline bool tutorialOpen = false;
    static inline double nextCheckpoint = 0.0;
    static inline int32_t tutorialStep = 0;
    static inline double tutorialStepStarted = 0.0;
    static inline std::set<std::string, std::less<>> activeTasks;
};

} // namespace game
