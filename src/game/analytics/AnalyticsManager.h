#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace game {

// Gameplay event reporting and the interrupted-flight record, as the rest of the game calls it.
// For now a front: every call exists with its final signature and has no effect yet.
class AnalyticsManager {
public:
    static void TrackMainMenuReach();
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

    static void TrackFlightEnd(bool success);
    static void QuitFlight(std::string_view source);
    static void ResumeFlight();

    // Periodic work, every frame.
    static void Tick();
    static void OnApplicationPause(bool paused);
};

} // namespace game
