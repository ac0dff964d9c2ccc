#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "app/Simulator.h"
#include "app/StateDump.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include <cstdio>
#include <chrono>
#include <iostream>

namespace app {

namespace {
// Plays without a window: the game loop at a fixed frame time. The demo boards route 0 through the
// menu's own buttons, starts the plane as the crew would, and prints the flight as it goes.
int RunHeadless(GameSession& session) {
    ScriptRunner play(session, std::cout, std::cerr);
    std::string error;
    auto run = [&](const char* line) {
        if (play.RunLine(line, error)) return true;
        std::cerr << "skycrew: the demo flight stopped at '" << line << "': " << error << '\n';
        return false;
    };
    // The demo shows the crew on a route, not the guided first flight.
    for (const char* line : {"pref FirstLaunchTutorialStarted 1", "wait 4", "try-click DailyOk", "click Button_Start", "click RouteCard0", "frames 30"})
        if (!run(line)) return 1;
    auto* timeline = game::ScenarioManager::Instance;
    if (!timeline) {
        std::cerr << "skycrew: the demo flight found no flight timeline to start\n";
        return 1;
    }
    timeline->StartFlight();
    std::cout << "Demo flight on route 0: the crew has started the plane.\n";
    for (int second = 10; second <= 60; second += 10) {
        if (!run("wait 10")) return 1;
        const nlohmann::json s = StateDump::Capture(session.Scene());
        if (!s.contains("timeline")) break;
        const auto& t = s["timeline"];
        std::printf("  %3d s  %6.0f m  stability %5.1f %%  earnings %d\n", second, t["DistanceMetres"].get<double>(),
                    t["Stability"].get<double>() * 100.0, s.contains("ledger") ? s["ledger"]["Earnings"].get<int>() : 0);
    }
    std::cout << StateDump::Capture(session.Scene()).dump(2) << '\n';
    return 0;
}

// What was asked for must have reached standard output (a full disk, a closed pipe).
int CheckOutput(int rc) {
    std::cout.flush();
    if (std::fflush(stdout) != 0 || !std::cout) {
        std::cerr << "skycrew: standard output could not be written\n";
        return rc == 0 ? 1 : rc;
    }
    return rc;
}

// `skycrew simulate ...`: the balance simulator, headless and quiet but for warnings.
int RunSimulate(const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << SimulateOptions::Usage();
        return CheckOutput(0);
    }
    engine::Log::SetLevel(engine::Log::Level::Warning);
    if (std::string rulesError; !game::FlightRules::Load(rulesError)) {
        engine::Log::Error("skycrew: " + rulesError);
        return 1;
    }
    std::string error;
    auto options = SimulateOptions::Parse(args, game::FlightRules::RouteCount(), error);
    if (!options) {
        std::cerr << "skycrew: " << error << '\n' << SimulateOptions::Usage();
        return 2;
    }
    engine::Input::PinMobileMode(false);
    return CheckOutput(options->mergeDirs.empty() ? Simulator::Run(*options, std::cout) : Simulator::Merge(*options, std::cout));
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

int RunCommandLine(int argc, char** argv, const platform::PresenterFactory& openWindow) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    if (!args.empty() && args[0] == "simulate") return RunSimulate({args.begin() + 1, args.end()});
    auto options = Options::Parse(args, error);
    if (!options) {
        std::cerr << "skycrew: " << error << '\n' << Options::Usage();
        return 2;
    }
    if (options->help) {
        std::cout << Options::Usage();
        return CheckOutput(0);
    }
    if (options->scriptHelp) {
        ScriptRegistry::Default().PrintHelp(std::cout);
        return CheckOutput(0);
    }
    engine::Log::SetLevel(options->logLevel);
    if (options->seed) engine::Random::InitState(*options->seed);
    // Without --touch the layout follows the devices in use: first person with a mouse, the
    // on-screen controls once the screen is touched.
    engine::Input::PinMobileMode(options->touch);
    // The rule tables are data: a broken file stops the start before anything runs.
    if (std::string rulesError; !game::FlightRules::Load(rulesError)) {
        engine::Log::Error("skycrew: " + rulesError);
        return 1;
    }

    const bool wantWindow = options->scriptPath.empty() ? !options->headless : options->window;
    std::unique_ptr<Presenter> presenter;
    if (wantWindow) {
        if (openWindow) presenter = openWindow(platform::WindowOptions{1280, 720, false, true, !options->scriptPath.empty()});
        if (!presenter && options->window) {
            std::cerr << "skycrew: --window was asked for but no window could be opened\n";
            return 1;
        }
        if (!presenter) engine::Log::Info("No display available: playing a headless demo flight instead.");
    }

    GameSession session(options->prefsDir, presenter.get());
    if (!options->scriptPath.empty()) {
        ScriptRunner runner(session, std::cout, std::cerr);
        return CheckOutput(runner.RunFile(options->scriptPath));
    }
    if (presenter) return RunWindow(session);
    return CheckOutput(RunHeadless(session));
}

} // namespace app
