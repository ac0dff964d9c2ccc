#pragma once
#include "engine/Event.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace game {

// Gameplay event reporting and the interrupted-flight record. For now a front: every operation
// exists with its final signature and has no effect yet.
class AnalyticsManager {
public:
    // A parameter value: null, text, bool, whole or floating number.
    using Value = std::variant<std::monostate, std::string, bool, int, int64_t, double>;
    // Parameters in their order of insertion.
    using Parameters = std::vector<std::pair<std::string, Value>>;

    // Raised with the event name and its parameters.
    static inline engine::Event<const std::string&, const Parameters&> EventReported;

    static void Bootstrap();
    static void ResetStatics();
    static void Initialize();
    static std::string UserType();
    static void Report(std::string_view eventName, const Parameters& parameters);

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

    static std::string PayloadJson(const Parameters& parameters);
    static std::string Escape(std::string_view text);
};

} // namespace game
