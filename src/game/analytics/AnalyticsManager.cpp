#include "game/analytics/AnalyticsManager.h"

namespace game {

void AnalyticsManager::TrackMainMenuReach() {}
void AnalyticsManager::TrackRouteSelected(int, int, bool) {}
void AnalyticsManager::TrackFleetUpgrade(int, int, int) {}
void AnalyticsManager::TrackFlightStarted() {}
void AnalyticsManager::ScenarioStarted(int, int64_t) {}
void AnalyticsManager::ScenarioCompleted(int, int64_t) {}
void AnalyticsManager::ScenarioCancelled(int, int64_t) {}
void AnalyticsManager::TrackFlightEnd(bool) {}
void AnalyticsManager::QuitFlight(std::string_view) {}
void AnalyticsManager::ResumeFlight() {}
void AnalyticsManager::Tick() {}
void AnalyticsManager::OnApplicationPause(bool) {}

} // namespace game
