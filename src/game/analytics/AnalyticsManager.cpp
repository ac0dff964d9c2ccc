#include "game/analytics/AnalyticsManager.h"

namespace game {

void AnalyticsManager::Bootstrap() {}
void AnalyticsManager::ResetStatics() {}
void AnalyticsManager::Initialize() {}
std::string AnalyticsManager::UserType() { return "new"; }
void AnalyticsManager::Report(std::string_view, const Parameters&) {}
void AnalyticsManager::TrackMainMenuReach() {}
void AnalyticsManager::BeginTutorial() {}
void AnalyticsManager::StartTutorialStep(int) {}
void AnalyticsManager::CompleteTutorialStep() {}
void AnalyticsManager::EndTutorial() {}
void AnalyticsManager::TrackRouteSelected(int, int, bool) {}
void AnalyticsManager::TrackFleetUpgrade(int, int, int) {}
void AnalyticsManager::TrackFlightStarted() {}
void AnalyticsManager::ScenarioStarted(int, int64_t) {}
void AnalyticsManager::ScenarioCompleted(int, int64_t) {}
void AnalyticsManager::ScenarioCancelled(int, int64_t) {}
bool AnalyticsManager::CanCountTask() { return false; }
void AnalyticsManager::TrackFlightEnd(bool) {}
void AnalyticsManager::QuitFlight(std::string_view) {}
void AnalyticsManager::NotifyDisconnected() { QuitFlight("disconnect"); }
void AnalyticsManager::ResumeFlight() {}
void AnalyticsManager::TrackRevive(std::string_view) {}
void AnalyticsManager::TrackPlayAgain() {}
void AnalyticsManager::TrackReturnHome() {}
void AnalyticsManager::Tick() {}
void AnalyticsManager::OnApplicationPause(bool) {}
void AnalyticsManager::OnApplicationFocus(bool) {}
void AnalyticsManager::OnApplicationQuit() {}
std::string AnalyticsManager::PayloadJson(const Parameters&) { return "{}"; }
std::string AnalyticsManager::Escape(std::string_view text) { return std::string(text); }

} // namespace game
