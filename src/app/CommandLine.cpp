#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ScriptRunner.h"
#include "app/Simulator.h"
#include "app/StateDump.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UrlOpener.h"
#include "game/flight/FlightRules.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/bots/Bot.h"
#include "game/flow/GameManager.h"
#include "engine/Time.h"
#include <algorithm>
#include <string>
#include <vector>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iostream>

namespace app {

namespace {
// What a crew mate is doing, as the demo tells it: wandering and standing idle read the same.
std::string CrewLine(const game::Bot& bot) {
    std::string what = bot.Activity();
    if (what == "idle") what = "patrol";
    if (bot.hasHammer || bot.hasExtinguisher) what += std::string(" (") + bot.ToolName() + ")";
    return what;
}

// Plays without a window: the game loop at a fixed frame time. The demo boards route 0 through the
// menu's own buttons and leaves the rest to the crew mates: one of them pulls the lever, and they
// repair, put out and break what the flight throws at them. Each change in what a crew mate does
// is printed as it happens, with the flight's state every 10 s and its result at the end.
int RunHeadless(GameSession& session) {
    ScriptRunner play(session, std::cout, std::cerr);
    std::string error;
    auto run = [&](const char* line) {
        if (play.RunLine(line, error)) return true;
        std::cerr << "skycrew: the demo flight stopped at '" << line << "': " << error << '\n';
        return false;
    };
    // The demo shows the crew on a route, not the guided first flight.
    for (const char* line : {"pref FirstLaunchTutorialStarted 1", "wait 4", "try-click DailyOk", "click Button_Start", "click RouteCard0", "frames 2"})
        if (!run(line)) return 1;
    auto* timeline = game::ScenarioManager::Instance;
    const auto* gm = game::GameManager::Instance;
    if (!timeline || !gm) {
        std::cerr << "skycrew: the demo flight found no flight timeline to start\n";
        return 1;
    }
    std::cout << "Demo flight on route 0: the crew boards and waits for the lever.\n";
    std::vector<std::string> told(gm->offlineBots.size());
    const float boardedAt = engine::Time::GameTime();
    auto tell = [&] {
        for (size_t i = 0; i < gm->offlineBots.size(); ++i) {
            const game::Bot* bot = gm->offlineBots[i].Get();
            if (!bot) continue;
            std::string line = CrewLine(*bot);
            if (line == told[i]) continue;
            told[i] = line;
            std::printf("  %6.1f s  %s: %s\n", engine::Time::GameTime() - boardedAt, bot->DisplayName().c_str(),
                        line.c_str());
        }
    };
    // Strikes on the way: what the crew mates are there for.
    struct Strike {
        float at;
        const char* line;
    } strikes[] = {{5, "break-hull 0"}, {15, "light-fire 2"}, {25, "ice-wing 1"}, {40, "break-hull 3"}, {50, "light-fire 4"}};
    constexpr float FlightSeconds = 70.0f;
    constexpr float DepartureLimit = 60.0f;
    size_t nextStrike = 0;
    int nextReport = 10;
    bool announced = false;
    while (!gm->GameEnded()) {
        if (!run("frames 6")) return 1;
        tell();
        if (!timeline->FlightActive) {
            if (engine::Time::GameTime() - boardedAt > DepartureLimit) {
                std::cerr << "skycrew: no crew mate pulled the lever\n";
                return 1;
            }
            continue;
        }
        if (!announced) {
            announced = true;
            std::cout << "  The crew has started the plane.\n";
        }
        const float flown = timeline->FlightTime;
        while (nextStrike < std::size(strikes) && flown >= strikes[nextStrike].at) {
            std::printf("  %6.1f s  strike: %s\n", engine::Time::GameTime() - boardedAt, strikes[nextStrike].line);
            if (!run(strikes[nextStrike].line)) return 1;
            ++nextStrike;
        }
        if (flown >= static_cast<float>(nextReport)) {
            std::printf("  flight %3d s  %6.0f m  stability %5.1f %%  open tasks %d\n", nextReport,
                        timeline->DistanceMetres(), timeline->Stability * 100.0f,
                        timeline->CountBrokenHullParts() + static_cast<int>(std::count(timeline->Fires.begin(), timeline->Fires.end(), true)) +
                            static_cast<int>(std::count(timeline->IceBools.begin(), timeline->IceBools.end(), true)));
            nextReport += 10;
        }
        if (flown >= FlightSeconds) break;
    }
    // The flight ends the way a player would end it: out through the rear door by parachute.
    const bool crashedFirst = gm->GameEnded();
    if (!crashedFirst && !run("jump")) return 1;
    const auto* ledger = game::FlightEconomy::Instance;
    const bool escaped = ledger && ledger->Escaped;
    std::printf("Result: %s after %.0f s of flight, %.0f m, stability %.1f %%, earnings %d.\n",
                escaped ? "escaped by parachute" : "crashed", timeline->FlightTime, timeline->DistanceMetres(),
                timeline->Stability * 100.0f, ledger ? ledger->Earnings : 0);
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
    std::array<int, Equipment::FleetCount> caps{};
    for (int i = 0; i < Equipment::FleetCount && i < game::FlightRules::UpgradeCount(); ++i)
        caps[static_cast<size_t>(i)] = game::FlightRules::UpgradeAt(static_cast<game::FleetUpgrade>(i)).cap;
    auto options = SimulateOptions::Parse(args, game::FlightRules::RouteCount(), error, caps);
    if (!options) {
        std::cerr << "skycrew: " << error << '\n' << SimulateOptions::Usage();
        return 2;
    }
    engine::Input::PinMobileMode(false);
    return CheckOutput(options->mergeDirs.empty() ? Simulator::Run(*options, std::cout) : Simulator::Merge(*options, std::cout));
}

// Writes the state the run ended in (--dump FILE); false with a message when it could not.
bool WriteDump(const std::string& path, const engine::Scene* scene) {
    std::ofstream f(path);
    f << StateDump::Capture(scene).dump(2) << '\n';
    f.close();
    if (f.fail()) {
        std::cerr << "skycrew: the state could not be written to " << path << '\n';
        return false;
    }
    return true;
}

// The version check's answer comes at whatever frame the network brings it: a run that is
// recorded or replayed goes without it, so that no frame depends on the network.
void NoVersionCheck() {
    const char* url = std::getenv("SKYCREW_VERSION_URL");
    if (url && *url) engine::Log::Info("The version check is off while a run is recorded or replayed.");
    ::setenv("SKYCREW_VERSION_URL", "", 1);
}

// A replay in a window opens no browser for the links the player opened: it only says so.
class ReplayUrlOpener : public engine::UrlOpener {
public:
    bool Open(const std::string& url) override {
        engine::Log::Info("The recorded run opened " + url + " here.");
        return true;
    }
};

// `skycrew --replay FILE`: a recording played again, headless or in a window at its own pace.
int RunReplay(const Options& o, const platform::PresenterFactory& openWindow) {
    ReplayFile recording;
    std::string error;
    if (!ReplayFile::Load(o.replayPath, recording, error)) {
        std::cerr << "skycrew: " << error << '\n';
        return 2;
    }
    std::unique_ptr<Presenter> presenter;
    if (o.window) {
        // The window of the recorded canvas' size (the UI is laid out for it), taking no input:
        // the game sees only what was recorded.
        const int width = static_cast<int>(recording.screen.canvasSize.x), height = static_cast<int>(recording.screen.canvasSize.y);
        if (openWindow) presenter = openWindow(platform::WindowOptions{width, height, false, false, true});
        if (!presenter) {
            std::cerr << "skycrew: --window was asked for but no window could be opened\n";
            return 1;
        }
    }
    NoVersionCheck();
    ReplayUrlOpener opener;
    engine::UrlOpener* before = engine::UrlOpener::Installed();
    engine::UrlOpener::Install(&opener);
    struct PutBack {
        engine::UrlOpener* opener;
        ~PutBack() { engine::UrlOpener::Install(opener); }
    } putBack{before};
    ReplayPlayer player(recording, o.replayPath);
    std::optional<std::filesystem::path> dump;
    if (!o.dumpPath.empty()) dump = o.dumpPath;
    return ReplayPlayer::ExitCode(player.Play(presenter.get(), dump, std::cerr));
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
    // A recording is refused at once when it could not be kept, not after the run.
    if (!options->recordPath.empty()) {
        const std::filesystem::path folder = std::filesystem::path(options->recordPath).parent_path();
        std::error_code ec;
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            std::cerr << "skycrew: --record " << options->recordPath << ": there is no folder " << folder.string() << '\n';
            return 2;
        }
        const auto type = std::filesystem::status(options->recordPath, ec).type();
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
            std::cerr << "skycrew: --record " << options->recordPath << ": it is not a regular file\n";
            return 2;
        }
    }
    if (options->seed) engine::Random::InitState(*options->seed);
    // Without --touch the layout follows the devices in use: first person with a mouse, the
    // on-screen controls once the screen is touched.
    engine::Input::PinMobileMode(options->touch);
    // The rule tables are data: a broken file stops the start before anything runs.
    if (std::string rulesError; !game::FlightRules::Load(rulesError)) {
        engine::Log::Error("skycrew: " + rulesError);
        return 1;
    }

    if (!options->replayPath.empty()) return CheckOutput(RunReplay(*options, openWindow));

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

    std::optional<ReplayRecorder> recorder;
    if (!options->recordPath.empty()) {
        const std::string origin = !options->scriptPath.empty() ? "script " + std::filesystem::path(options->scriptPath).filename().string()
                                 : presenter                    ? std::string("window")
                                                                : std::string("demo");
        NoVersionCheck();
        recorder.emplace(options->recordPath, origin, options->seed, options->touch);
    }
    int rc = 0;
    {
        GameSession session(options->prefsDir, presenter.get());
        if (!options->scriptPath.empty()) {
            ScriptRunner runner(session, std::cout, std::cerr);
            rc = runner.RunFile(options->scriptPath);
        } else if (presenter) {
            rc = RunWindow(session);
        } else {
            rc = RunHeadless(session);
        }
        if (!options->dumpPath.empty() && !WriteDump(options->dumpPath, session.Scene()) && rc == 0) rc = 1;
    }
    if (recorder) {
        std::string why;
        if (!recorder->Save(why)) {
            std::cerr << "skycrew: " << why << '\n';
            if (rc == 0) rc = 1;
        } else {
            engine::Log::Info("Recorded " + std::to_string(recorder->Recording().frames.size()) + " frames into " +
                              options->recordPath + " (watch them: skycrew --replay " + options->recordPath + " --window)");
        }
    }
    return CheckOutput(rc);
}

} // namespace app
