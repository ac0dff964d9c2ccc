/*
 * Runs the game over state kept outside the session: preferences, clock, input, pointer, quit
 * request and analytics. Boot opens or resets these before it builds an engine and loads the
 * start-up scene, so nothing from an earlier run shows through. With a presenter, two engine hooks
 * pump window events and draw the scene. The destructor and Relaunch shut down in one order:
 * analytics, engine, then saving preferences.
 */
#include "app/GameSession.h"
#include "app/AnalyticsEventLog.h"
#include "app/ReplayRecorder.h"
#include "content/Scenes.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEvents.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/host/DesktopHost.h"
#include "game/menus/LocalizationManager.h"

namespace app {

GameSession::GameSession(const std::filesystem::path& dir, Presenter* p)
    : prefsDir(dir.empty() ? engine::Prefs::DefaultDirectory() : dir), presenter(p) {
    Boot();
}

GameSession::~GameSession() {
    // The recorder is handed the scene, so this has to come before the engine that owns it is
    // destroyed.
    if (ReplayRecorder* recorder = ReplayRecorder::Current()) recorder->SessionEnding(engine->scene());
    game::AnalyticsManager::OnApplicationQuit();
    engine.reset();
    engine::Prefs::Save();
}

void GameSession::Boot() {
    if (ReplayRecorder* recorder = ReplayRecorder::Current()) recorder->SessionBooting(prefsDir);
    engine::Prefs::Open(prefsDir);
    game::LocalizationManager::ResetInstance();
    engine::Time::Reset();
    engine::Input::Reset();
    engine::UiEvents::ResetPointer();
    game::DesktopHost::ClearQuitRequest();
    // A new run of the game: the analytics start afresh, with the events file as their listener.
    game::AnalyticsManager::ResetStatics();
    AnalyticsEventLog::Attach(prefsDir);
    engine = std::make_unique<engine::Engine>();
    content::RegisterScenes(*engine);
    if (presenter) {
        engine->SetInputHook([this] {
            pumping = true;
            // PumpEvents stands first so that it runs even after windowOpen has gone false; the &&
            // then keeps a closed window closed, also across Relaunch.
            windowOpen = presenter->PumpEvents() && windowOpen;
            pumping = false;
            engine::Canvas::SetScreenSize(presenter->ScreenSize());
        });
        engine->SetRenderHook([this] {
            if (engine::Scene* s = engine->scene()) presenter->Render(*s);
        });
    }
    engine->LoadSceneNow(content::StartupSceneIndex);
}

bool GameSession::Frame(float dt) {
    engine->Frame(dt);
    // The host's exit (the exit dialog's quit) ends the program like closing the window.
    return windowOpen && !game::DesktopHost::QuitRequested();
}

void GameSession::Relaunch() {
    game::AnalyticsManager::OnApplicationQuit();
    engine.reset();
    engine::Prefs::Save();
    Boot();
}

} // namespace app
