#pragma once
#include "engine/Engine.h"
#include "platform/Presenter.h"
#include <filesystem>
#include <memory>

namespace app {

// The window the app draws through is the platform's interface.
using platform::Presenter;
using platform::WindowOptions;

// One run of the game: the engine with the game's scenes, the stored preferences and, when there
// is a window, the presenter that draws and feeds input.
class GameSession {
public:
    static constexpr float ScriptedFrameTime = 1.0f / 60.0f;

    // Opens preferences in prefsDir (empty: the user's data folder) and loads the start-up scene.
    GameSession(const std::filesystem::path& prefsDir, Presenter* presenter);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Engine& Engine() { return *engine; }
    engine::Scene* Scene() { return engine->scene(); }
    Presenter* GetPresenter() { return presenter; }

    // One frame of dt seconds (drawn when there is a presenter). False when the window closed.
    bool Frame(float dt);
    // Stops the game as a process exit would (saving preferences) and starts it again.
    void Relaunch();
    // True while the window's events are being routed at the start of a frame: what reaches
    // the game then is the player's input (recordings keep it; replays keep it out).
    static bool PumpingEvents() { return pumping; }

private:
    void Boot();
    std::filesystem::path prefsDir;
    Presenter* presenter;
    std::unique_ptr<engine::Engine> engine;
    bool windowOpen = true;
    static inline bool pumping = false;
};

} // namespace app
