#include "app/SimulatePlots.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace app {

namespace {
namespace fs = std::filesystem;

bool writeText(const fs::path& path, const std::string& text, std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    if (!f) {
        error = path.string() + ": could not be written";
        return false;
    }
    return true;
}

// A path inside a gnuplot string in single quotes ('' stands for ').
std::string quoted(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Runs program with args (no shell) with its standard output discarded; the exit status, or -1
// with errno set when it could not be started.
int run(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // posix_spawnp reports a program it could not find as exit 127 on some C libraries.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        errno = ENOENT;
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
} // namespace

std::string SimulatePlots::Program() {
    const char* named = std::getenv("SKYCREW_GNUPLOT");
    return named && *named ? named : "gnuplot";
}

std::string SimulatePlots::Script(const fs::path& dir, int routes, const std::vector<int>& flown) {
    const fs::path abs = fs::absolute(dir);
    std::string s;
    s += "# Drawn by `skycrew simulate`; run again with: gnuplot " + (abs / "plots.gp").string() + "\n";
    s += "set terminal svg size 960,600 dynamic enhanced font 'Sans,14' background rgb 'white'\n";
    s += "set encoding utf8\n";
    s += "set grid ytics lc rgb '#dddddd'\n";
    s += "set border 3\nset tics nomirror\nset key off\n";
    // Profit per route: a box from P25 to P75 with whiskers to the outer points, every flight as a dot.
    s += "set output " + quoted(abs / "profit.svg") + "\n";
    s += "set title 'Profit per flight by route'\n";
    s += "set xlabel 'route'\nset ylabel 'profit (coins)'\n";
    s += "set xrange [-0.7:" + std::to_string(routes) + "-0.3]\n";
    s += "set xtics 1\nset format y '%.0f'\n";
    s += "set style fill solid 0.35 border lc rgb '#1f4e79'\n";
    s += "set style boxplot nooutliers\nset boxwidth 0.5\n";
    s += "set arrow 1 from graph 0, first 0 to graph 1, first 0 nohead lc rgb '#888888' dt 2\n";
    // One block of profit.dat per flown route, in route order.
    for (size_t k = 0; k < flown.size(); ++k) {
        s += k == 0 ? "plot " : "     ";
        s += quoted(abs / "profit.dat") + " index " + std::to_string(k) + " using (" + std::to_string(flown[k]) +
             "+0.32*(rand(0)-0.5)):2 with points pt 7 ps 0.3 lc rgb '#9fb8d0', \\\n";
        s += "     " + quoted(abs / "profit.dat") + " index " + std::to_string(k) + " using (" + std::to_string(flown[k]) +
             "):2 with boxplot lc rgb '#1f4e79'" + (k + 1 < flown.size() ? ", \\\n" : "\n");
    }
    s += "unset arrow 1\n";
    // Crash share by flight time: per route, the share of its flights that have crashed by time t.
    s += "set output " + quoted(abs / "crash_share.svg") + "\n";
    s += "set title 'Share of flights crashed by flight time'\n";
    s += "set xlabel 'flight time (s)'\nset ylabel 'crashed (share of the route''s flights)'\n";
    s += "set xrange [0:*]\nset yrange [0:1]\nset xtics auto\nset format y '%.1f'\n";
    s += "set key top left box opaque\n";
    s += "plot for [i=0:" + std::to_string(routes - 1) + "] " + quoted(abs / "crash_share.dat") +
         " index i using 1:2 with steps lw 2 title columnheader(1)\n";
    s += "set output\n";
    return s;
}

bool SimulatePlots::Write(const fs::path& dir, const std::vector<FlightRow>& rows, std::ostream& err, std::string& error) {
    std::map<int, std::vector<const FlightRow*>> byRoute;
    for (const FlightRow& r : rows) byRoute[r.route].push_back(&r);
    // Routes are drawn at their own numbers, so the x range covers the highest one.
    const int routes = byRoute.empty() ? 1 : byRoute.rbegin()->first + 1;

    // One block per flown route: route, profit of each flight.
    std::string profit = "# route profit, one block per route\n";
    std::vector<int> flown;
    for (const auto& [route, flights] : byRoute) {
        flown.push_back(route);
        for (const FlightRow* r : flights) profit += std::to_string(route) + " " + std::to_string(r->profit) + "\n";
        profit += "\n\n";
    }

    // One block per route (an empty one for a route not flown), each opened by its title.
    std::string share;
    for (int route = 0; route < routes; ++route) {
        const auto it = byRoute.find(route);
        std::vector<double> crashes;
        double longest = 0.0;
        size_t n = 0;
        if (it != byRoute.end()) {
            n = it->second.size();
            for (const FlightRow* r : it->second) {
                longest = std::max(longest, r->flightTime);
                if (r->outcome == "crash") crashes.push_back(r->flightTime);
            }
        }
        std::sort(crashes.begin(), crashes.end());
        share += "\"route " + std::to_string(route) + "\"\n0 0\n";
        for (size_t i = 0; i < crashes.size(); ++i)
            share += std::to_string(crashes[i]) + " " + std::to_string(static_cast<double>(i + 1) / static_cast<double>(n)) + "\n";
        if (n > 0) share += std::to_string(longest) + " " + std::to_string(static_cast<double>(crashes.size()) / static_cast<double>(n)) + "\n";
        share += "\n\n";
    }
    if (!writeText(dir / "profit.dat", profit, error) || !writeText(dir / "crash_share.dat", share, error) ||
        !writeText(dir / "plots.gp", Script(dir, routes, flown), error))
        return false;

    const std::string program = Program();
    const int rc = run(program, {(fs::absolute(dir) / "plots.gp").string()});
    if (rc < 0 && errno == ENOENT)
        err << "skycrew: " << program << " is not installed, so the plots were not drawn; the data and the script are in "
            << dir.string() << " (gnuplot " << (fs::absolute(dir) / "plots.gp").string() << " draws them)\n";
    else if (rc < 0)
        err << "skycrew: " << program << " could not be started (" << std::strerror(errno) << "); the plots were not drawn\n";
    else if (rc != 0)
        err << "skycrew: " << program << " failed (exit " << rc << "); the plots may be missing\n";
    return true;
}

} // namespace app
