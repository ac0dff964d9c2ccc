#include "app/Simulator.h"
#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "app/SimulatePlots.h"
#include "app/SimulatePolicy.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "app/SimulateTails.h"
#include "game/plane/PlaneView.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <fcntl.h>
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

bool writeOutputs(const fs::path& dir, const std::vector<FlightRow>& rows, const nlohmann::json& summary,
                  std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = dir.string() + ": could not be made (" + ec.message() + ")";
        return false;
    }
    std::string csv = SimulateSummary::CsvHeader() + "\n";
    for (const FlightRow& r : rows) csv += SimulateSummary::ToCsv(r) + "\n";
    return SimulateSummary::WriteText((dir / "flights.csv").string(), csv, error) &&
           SimulateSummary::WriteText((dir / "summary.json").string(), summary.dump(2) + "\n", error);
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

// Where a worker's standard error goes while it flies; the batch passes it on when the flight is
// done, so warnings come whole and never inside the progress line.
fs::path stderrFor(const fs::path& out, int route, int index) {
    return out / (".stderr-" + std::to_string(route) + "-" + std::to_string(index));
}

std::string readFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream text;
    text << f.rdbuf();
    return text.str();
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
        if (const int log = open(stderrFor(o.outDir, t.route, t.index).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            log >= 0) {
            dup2(log, STDERR_FILENO);
            close(log);
        }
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

// The progress line on a terminal: flights done of the total, flights per second and the time left.
class Progress {
public:
    Progress(size_t total, bool shown) : total(total), shown(shown), start(std::chrono::steady_clock::now()) { Draw(true); }
    void Done() {
        ++done;
        Draw(done == total);
    }
    void Finish() {
        if (shown && drawn) std::cerr << '\n' << std::flush;
    }
    // Text for standard error, printed above the progress line.
    void Message(const std::string& text) {
        if (text.empty()) return;
        if (shown && drawn) std::cerr << "\r\033[K";
        std::cerr << text << (text.back() == '\n' ? "" : "\n");
        if (shown && drawn) Draw(true);
        std::cerr << std::flush;
    }

private:
    void Draw(bool force) {
        if (!shown) return;
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - last < std::chrono::milliseconds(200)) return;
        last = now;
        drawn = true;
        const double seconds = std::chrono::duration<double>(now - start).count();
        const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
        constexpr int width = 30;
        const int filled = total ? static_cast<int>(width * done / total) : width;
        std::string bar(static_cast<size_t>(filled), '#');
        bar.resize(width, '.');
        char eta[32] = "--:--";
        if (rate > 0.0) {
            const long left = std::lround(static_cast<double>(total - done) / rate);
            std::snprintf(eta, sizeof eta, "%ld:%02ld:%02ld", left / 3600, left / 60 % 60, left % 60);
        }
        char line[160];
        std::snprintf(line, sizeof line, "\rsimulate [%s] %zu / %zu flights  %.2f flights/s  ETA %s ", bar.c_str(), done,
                      total, rate, eta);
        std::cerr << line << std::flush;
    }

    size_t total, done = 0;
    bool shown, drawn = false;
    std::chrono::steady_clock::time_point start, last{};
};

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
    row.upgrades = o.upgradesText;
    row.policy = o.policy.Canonical();
    std::error_code ec;
    fs::remove_all(prefsDir, ec);
    fs::create_directories(prefsDir, ec);
    engine::Random::InitState(row.seed);
    {
        GameSession session(prefsDir, nullptr);
        std::ostringstream sink; // what the boarding lines print is not asked for
        ScriptRunner play(session, sink, std::cerr);
        std::string error;
        std::vector<std::string> boarding{"pref FirstLaunchTutorialStarted 1", "pref PlayerMoney 100000"};
        // What the player owns, as the shop stores it, before the game first reads it.
        for (const auto& [key, value] : o.upgrades.Prefs()) boarding.push_back("pref " + key + " " + std::to_string(value));
        // Every route open, no guided first flight: board the way the menu does.
        for (const char* line : {"wait 4", "try-click DailyOk", "click Button_Start"}) boarding.emplace_back(line);
        boarding.push_back("click RouteCard" + std::to_string(route));
        boarding.emplace_back("frames 2");
        for (const std::string& line : boarding)
            if (!play.RunLine(line, error)) throw std::runtime_error("boarding stopped at '" + line + "': " + error);
        auto* timeline = game::ScenarioManager::Instance;
        auto* ledger = game::FlightEconomy::Instance;
        auto* gm = game::GameManager::Instance;
        if (!timeline || !ledger || !gm) throw std::runtime_error("the flight scene has no timeline, ledger or game");
        const bool crew = o.policy.name == "crew";
        CrewPlayer player;
        const float dt = GameSession::ScriptedFrameTime;
        // The crew policy walks to the lever and pulls it; the idle player leaves it to the crew
        // mates. Should nobody do so within a minute, the plane is started as the lever would.
        for (int frame = 0; !timeline->FlightActive && frame < static_cast<int>(60.0f / dt); ++frame) {
            if (crew) player.Step(dt, false);
            session.Frame(dt);
        }
        if (!timeline->FlightActive) {
            engine::Log::Warning("skycrew: nobody pulled the lever within a minute; the plane is started for them");
            timeline->StartFlight();
        }
        row.outcome = "timeout";
        long long nextJump = 0; // a jump that failed is tried again 5 s later
        bool wantOut = false, warnedWalk = false;
        float outFor = 0.0f;    // seconds the crew player has been on its way to the jump
        // Frames beyond the flight-time cap allow for the take-off before the clock runs.
        const long long frameCap = static_cast<long long>((o.maxTime + 120.0f) / dt);
        for (long long frame = 0; frame < frameCap; ++frame) {
            if (ledger->Escaped) {
                row.outcome = "escape";
                break;
            }
            if (timeline->FlightEnded || gm->GameEnded()) {
                row.outcome = "crash";
                // The crash is settled when the end photo freezes: play on until then, so the
                // insurance refund is paid as it is in the game.
                for (int f = 0; !ledger->Settled && f < static_cast<int>(12.0f / dt); ++f) session.Frame(dt);
                break;
            }
            if (timeline->FlightTime >= o.maxTime) break;
            const auto* view = game::PlaneView::Instance;
            const bool ready = view && view->ParachuteReady && timeline->FlightActive;
            // Once the rule says go, the player goes (earnings and stability may move on the way).
            wantOut = wantOut || (ready && o.policy.WantsOut(timeline->Stability, ledger->Earnings, timeline->FlightTime));
            if (crew) {
                outFor = wantOut && ready ? outFor + dt : 0.0f;
                // A walk that never reaches the zone is a fault of the walking, not a result:
                // after 30 s the player is set in the zone as the scripted jump does.
                if (outFor > 30.0f && frame >= nextJump) {
                    if (!warnedWalk)
                        engine::Log::Warning("skycrew: flight " + std::to_string(index) + " of route " + std::to_string(route) +
                                             ": the player did not reach the parachute zone in 30 s; placed there");
                    warnedWalk = true;
                    nextJump = frame + static_cast<long long>(5.0f / dt);
                    CrewPlayer::Release();
                    if (!play.RunLine("jump", error)) engine::Log::Warning("skycrew: the player could not jump: " + error);
                    continue;
                }
                player.Step(dt, wantOut);
            } else if (frame >= nextJump && wantOut && ready) {
                nextJump = frame + static_cast<long long>(5.0f / dt);
                if (!play.RunLine("jump", error)) engine::Log::Warning("skycrew: the player could not jump: " + error);
                continue;
            }
            session.Frame(dt);
        }
        CrewPlayer::Release();
        row.flightTime = timeline->FlightTime;
        row.distance = timeline->DistanceMetres();
        row.earnings = ledger->Earnings;
        // What the flight changed in the player's coins: the earnings after an escape, the
        // insurance refund after a crash, less the ticket; a flight cut off counts as if the
        // player had jumped then.
        const int paidOut = !ledger->Settled || ledger->Escaped ? ledger->Earnings : ledger->InsurancePaid;
        row.profit = static_cast<int>(std::clamp<long long>(static_cast<long long>(paidOut) - ledger->Ticket(), INT_MIN, INT_MAX));
        row.stability = timeline->Stability;
        for (size_t k = 0; k < row.tasks.size(); ++k) row.tasks[k] = ledger->Paid[k];
        for (size_t k = 0; k < row.events.size(); ++k) row.events[k] = ledger->Dispatched[k];
        row.scenarios = timeline->ScenariosStarted;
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
    Progress progress(tasks.size(), isatty(STDERR_FILENO) == 1);
    size_t next = 0;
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
        const fs::path log = stderrFor(o.outDir, t.route, t.index);
        progress.Message(readFile(log));
        fs::remove(log, ec);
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
        progress.Done();
    }
    progress.Finish();
    if (failed) return 1;
    if (!SimulateSummary::Order(rows, error)) {
        std::cerr << "skycrew: " << error << '\n';
        return 1;
    }
    const nlohmann::json summary = SimulateSummary::Summarise(rows);
    if (!writeOutputs(o.outDir, rows, summary, error) || !SimulatePlots::Write(o.outDir, rows, std::cerr, error)) {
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
    if (!o.outDir.empty() && (!writeOutputs(o.outDir, rows, summary, error) || !SimulatePlots::Write(o.outDir, rows, std::cerr, error))) {
        std::cerr << "skycrew: " << error << '\n';
        return 1;
    }
    out << SimulateSummary::Table(summary);
    return 0;
}

} // namespace app
