#include "app/Simulator.h"
#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "app/SimulateTails.h"
#include "game/plane/PlaneView.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace app {

namespace {
namespace fs = std::filesystem;

// A flight given to a worker process.
struct Task {
    int route = 0;
    int index = 0;
    pid_t pid = -1;
    int fd = -1;
};

bool writeFile(const fs::path& path, const std::string& text, std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    if (!f) {
        error = path.string() + ": could not be written";
        return false;
    }
    return true;
}

bool writeOutputs(const fs::path& dir, const std::vector<FlightRow>& rows, const nlohmann::json& summary,
                  std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = dir.string() + ": could not be made (" + ec.message() + ")";
        return false;
    }
    std::string csv = std::string(SimulateSummary::CsvHeader) + "\n";
    for (const FlightRow& r : rows) csv += SimulateSummary::ToCsv(r) + "\n";
    return writeFile(dir / "flights.csv", csv, error) && writeFile(dir / "summary.json", summary.dump(2) + "\n", error);
}

std::string readAll(int fd) {
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) text.append(buf, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    return text;
}

fs::path prefsFor(const fs::path& out, int route, int index) {
    return out / (".prefs-" + std::to_string(route) + "-" + std::to_string(index));
}

// Starts a worker process for one flight; its row comes back through a pipe.
bool launch(const SimulateOptions& o, Task& t, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("could not make a pipe: ") + std::strerror(errno);
        return false;
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        error = std::string("could not start a worker: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        int rc = 0;
        try {
            const std::string line = SimulateSummary::ToCsv(Simulator::FlyOne(o, t.route, t.index, prefsFor(o.outDir, t.route, t.index))) + "\n";
            if (write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) rc = 4;
        } catch (const std::exception& e) {
            std::cerr << "skycrew: flight " << t.index << " of route " << t.route << " failed: " << e.what() << '\n';
            rc = 3;
        }
        std::cerr.flush();
        _exit(rc);
    }
    close(fds[1]);
    t.pid = pid;
    t.fd = fds[0];
    return true;
}

// The flights of this shard in (route, index) order.
std::vector<Task> plan(const SimulateOptions& o) {
    std::vector<Task> tasks;
    long long ordinal = 0;
    for (int route : o.routes)
        for (int index = 0; index < o.flights; ++index, ++ordinal) {
            if (ordinal % o.shards != o.shard - 1) continue;
            if (o.only && index != *o.only) continue;
            tasks.push_back({route, index});
        }
    return tasks;
}
} // namespace

unsigned Simulator::FlightSeed(unsigned experimentSeed, int route, int index) {
    // A 64-bit mix of the three so neighbouring flights start far apart.
    uint64_t z = (static_cast<uint64_t>(experimentSeed) << 32) ^ (static_cast<uint64_t>(route) << 24) ^
                 static_cast<uint64_t>(index);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<unsigned>((z ^ (z >> 31)) & 0xFFFFFFFFu);
}

FlightRow Simulator::FlyOne(const SimulateOptions& o, int route, int index, const fs::path& prefsDir) {
    FlightRow row;
    row.route = route;
    row.index = index;
    row.seed = FlightSeed(o.seed, route, index);
    std::error_code ec;
    fs::remove_all(prefsDir, ec);
    fs::create_directories(prefsDir, ec);
    engine::Random::InitState(row.seed);
    {
        GameSession session(prefsDir, nullptr);
        std::ostringstream sink; // what the boarding lines print is not asked for
        ScriptRunner play(session, sink, std::cerr);
        std::string error;
        const std::string card = "click RouteCard" + std::to_string(route);
        // Every route open, no guided first flight: board the way the menu does.
        for (const std::string line : {"pref FirstLaunchTutorialStarted 1", "pref PlayerMoney 100000", "wait 4",
                                       "try-click DailyOk", "click Button_Start", card.c_str(), "frames 2"})
            if (!play.RunLine(line, error)) throw std::runtime_error("boarding stopped at '" + line + "': " + error);
        auto* timeline = game::ScenarioManager::Instance;
        auto* ledger = game::FlightEconomy::Instance;
        auto* gm = game::GameManager::Instance;
        if (!timeline || !ledger || !gm) throw std::runtime_error("the flight scene has no timeline, ledger or game");
        // The crew mates board and pull the lever; should none do so within a minute, the plane
        // is started as the lever would.
        for (int frame = 0; !timeline->FlightActive && frame < static_cast<int>(60.0f / GameSession::ScriptedFrameTime); ++frame)
            session.Frame(GameSession::ScriptedFrameTime);
        if (!timeline->FlightActive) timeline->StartFlight();
        row.outcome = "timeout";
        long long nextJump = 0; // a jump that failed is tried again 5 s later
        // Frames beyond the flight-time cap allow for the take-off before the clock runs.
        const long long frameCap = static_cast<long long>((o.maxTime + 120.0f) / GameSession::ScriptedFrameTime);
        for (long long frame = 0; frame < frameCap; ++frame) {
            if (ledger->Escaped) {
                row.outcome = "escape";
                break;
            }
            if (timeline->FlightEnded || gm->GameEnded()) {
                row.outcome = "crash";
                break;
            }
            if (timeline->FlightTime >= o.maxTime) break;
            const auto* view = game::PlaneView::Instance;
            const bool wantOut = timeline->Stability < o.jumpBelow || (o.jumpEarnings > 0 && ledger->Earnings >= o.jumpEarnings);
            if (frame >= nextJump && wantOut && view && view->ParachuteReady && timeline->FlightActive) {
                nextJump = frame + static_cast<long long>(5.0f / GameSession::ScriptedFrameTime);
                if (!play.RunLine("jump", error)) engine::Log::Warning("skycrew: the player could not jump: " + error);
                continue;
            }
            session.Frame(GameSession::ScriptedFrameTime);
        }
        row.flightTime = timeline->FlightTime;
        row.distance = timeline->DistanceMetres();
        row.earnings = ledger->Earnings;
        row.profit = ledger->Profit();
        row.stability = timeline->Stability;
    }
    fs::remove_all(prefsDir, ec);
    return row;
}

int Simulator::Run(const SimulateOptions& o, std::ostream& out) {
    // The folder first: the flights' preferences live in it while they fly.
    if (std::error_code ec; !fs::create_directories(o.outDir, ec) && ec) {
        std::cerr << "skycrew: " << o.outDir << ": could not be made (" << ec.message() << ")\n";
        return 1;
    }
    std::vector<Task> tasks = plan(o);
    std::vector<FlightRow> rows;
    std::vector<Task> running;
    std::string error;
    bool failed = false;
    const bool progress = isatty(STDERR_FILENO);
    size_t next = 0, done = 0;
    while (next < tasks.size() || !running.empty()) {
        while (!failed && next < tasks.size() && static_cast<int>(running.size()) < o.jobs) {
            if (!launch(o, tasks[next], error)) {
                std::cerr << "skycrew: " << error << '\n';
                failed = true;
                break;
            }
            running.push_back(tasks[next++]);
        }
        if (running.empty()) break;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            std::cerr << "skycrew: lost the worker processes: " << std::strerror(errno) << '\n';
            return 1;
        }
        auto it = std::find_if(running.begin(), running.end(), [&](const Task& t) { return t.pid == pid; });
        if (it == running.end()) continue;
        const Task t = *it;
        running.erase(it);
        const std::string text = readAll(t.fd);
        close(t.fd);
        std::error_code ec;
        fs::remove_all(prefsFor(o.outDir, t.route, t.index), ec);
        FlightRow row;
        std::string why;
        std::string line = text.substr(0, text.find('\n'));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !SimulateSummary::FromCsv(line, row, why)) {
            std::cerr << "skycrew: flight " << t.index << " of route " << t.route << " (seed "
                      << FlightSeed(o.seed, t.route, t.index) << ") did not finish"
                      << (WIFSIGNALED(status) ? std::string(": signal ") + std::to_string(WTERMSIG(status)) : std::string()) << '\n';
            failed = true;
            continue;
        }
        rows.push_back(row);
        ++done;
        if (progress) std::cerr << "\rsimulate: " << done << " / " << tasks.size() << " flights" << std::flush;
    }
    if (progress) std::cerr << '\n';
    if (failed) return 1;
    if (!SimulateSummary::Order(rows, error)) {
        std::cerr << "skycrew: " << error << '\n';
        return 1;
    }
    const nlohmann::json summary = SimulateSummary::Summarise(rows);
    if (!writeOutputs(o.outDir, rows, summary, error)) {
        std::cerr << "skycrew: " << error << '\n';
        return 1;
    }
    out << SimulateSummary::Table(summary);
    return SimulateTails::Record(o, rows, out);
}

int Simulator::Merge(const SimulateOptions& o, std::ostream& out) {
    std::vector<FlightRow> rows;
    std::string error;
    for (const std::string& dir : o.mergeDirs)
        if (!SimulateSummary::ReadCsv((fs::path(dir) / "flights.csv").string(), rows, error)) {
            std::cerr << "skycrew: " << error << '\n';
            return 1;
        }
    if (!SimulateSummary::Order(rows, error)) {
        std::cerr << "skycrew: " << error << '\n';
        return 1;
    }
    const nlohmann::json summary = SimulateSummary::Summarise(rows);
    if (!o.outDir.empty() && !writeOutputs(o.outDir, rows, summary, error)) {
        std::cerr << "skycrew: " << error << '\n';
        return 1;
    }
    out << SimulateSummary::Table(summary);
    return 0;
}

} // namespace app
