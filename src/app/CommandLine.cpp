#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include <chrono>
#include <iostream>

namespace app {

namespace {
// Plays without a window: the game loop at a fixed frame time, printing what happens.
int RunHeadless(GameSession& session) {
    const float dt = GameSession::ScriptedFrameTime;
    for (int i = 0; i < 120; ++i) session.Frame(dt);
    std::cout << StateDump::Capture(session.Scene()).dump(2) << '\n';
    return 0;
}

int RunWindow(GameSession& session) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (;;) {
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!session.Frame(dt)) return 0;
    }
}
} // namespace

int RunCommandLine(int argc, char** argv, const PresenterFactory& openWindow) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Options::Parse(args, error);
    if (!options) {
        std::cerr << "skycrew: " << error << '\n' << Options::Usage();
        return 2;
    }
    if (options->help) {
        std::cout << Options::Usage();
        return 0;
    }
    if (options->seed) engine::Random::InitState(*options->seed);

    const bool wantWindow = options->scriptPath.empty() ? !options->headless : options->window;
    std::unique_ptr<Presenter> presenter;
    if (wantWindow) {
        if (openWindow) presenter = openWindow(WindowOptions{1280, 720, false, true, !options->scriptPath.empty()});
        if (!presenter && options->window) {
            std::cerr << "skycrew: --window was asked for but no window could be opened\n";
            return 1;
        }
        if (!presenter) std::cout << "No display available: playing a headless demo flight instead.\n";
    }

    GameSession session(options->prefsDir, presenter.get());
    if (!options->scriptPath.empty()) {
        ScriptRunner runner(session, std::cout, std::cerr);
        return runner.RunFile(options->scriptPath);
    }
    if (presenter) return RunWindow(session);
    return RunHeadless(session);
}

} // namespace app
