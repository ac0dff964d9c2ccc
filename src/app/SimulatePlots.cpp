#include "app/SimulatePlots.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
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

// A path inside a gnuplot string in single quotes ('' stands for ').
std::string quoted(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Runs program with args (no shell), its standard output discarded and its standard error into
// the file log; the exit status, or -1 with errno set when it could not be started.
int run(const std::string& program, const std::vector<std::string>& args, const std::string& log) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

std::string SimulatePlots::Script(const fs::path& dir, int routes, const std::vector<int>& flown,
                                  const std::vector<size_t>& counts, double maxShare) {
    const fs::path abs = fs::absolute(dir);
    std::string s;
    s += "# Drawn by `skycrew simulate`; run again with: gnuplot " + (abs / "plots.gp").string() + "\n";
    s += "set terminal svg size 960,600 dynamic enhanced font 'Sans,14' background rgb 'white'\n";
    s += "set encoding utf8\n";
    s += "set grid ytics lc rgb '#dddddd'\n";
    s += "set border 3\nset tics nomirror\nset key off\n";
    // Six colours that stay apart on white, one per route.
    const char* colours[] = {"#1b9e77", "#d95f02", "#7570b3", "#e7298a", "#4d7a00", "#a6761d"};
    for (int i = 0; i < 6; ++i) s += "set linetype " + std::to_string(i + 1) + " lc rgb '" + colours[i] + "' lw 2.5\n";
    s += "set linetype cycle 6\n";
    // Profit per route: a box from P25 to P75 with whiskers to the outer points, every flight as a dot.
    s += "set output " + quoted(abs / "profit.svg") + "\n";
    s += "set title 'Profit per flight by route (box: middle half of the flights, line: median, whiskers: all)'\n";
    s += "set xlabel 'route (flights)' offset 0,-0.8\nset ylabel 'profit (coins)'\nset bmargin 5\n";
    s += "set xrange [-0.7:" + std::to_string(routes) + "-0.3]\n";
    s += "set xtics (";
    for (size_t k = 0; k < flown.size(); ++k)
        s += (k ? ", " : "") + std::string("\"") + std::to_string(flown[k]) + "\\n(" + std::to_string(counts[k]) + ")\" " +
             std::to_string(flown[k]);
    s += ")\nset format y '%.0f'\n";
    s += "set style fill transparent solid 0.25 border lc rgb '#1f4e79'\n";
    s += "set style boxplot nooutliers\nset boxwidth 0.5\n";
    s += "set arrow 1 from graph 0, first 0 to graph 1, first 0 nohead lc rgb '#888888' dt 2\n";
    // One block of profit.dat per flown route, in route order.
    for (size_t k = 0; k < flown.size(); ++k) {
        s += k == 0 ? "plot " : "     ";
        s += quoted(abs / "profit.dat") + " index " + std::to_string(k) + " using (" + std::to_string(flown[k]) +
             "+0.36*(rand(0)-0.5)):2 with points pt 7 ps 0.45 lc rgb '#7f9fbf', \\\n";
        s += "     " + quoted(abs / "profit.dat") + " index " + std::to_string(k) + " using (" + std::to_string(flown[k]) +
             "):2 with boxplot lc rgb '#1f4e79' lw 1.5" + (k + 1 < flown.size() ? ", \\\n" : "\n");
    }
    s += "unset arrow 1\n";
    // Crash share by flight time: per route, the share of its flights that have crashed by time t.
    s += "set output " + quoted(abs / "crash_share.svg") + "\n";
    s += "set title 'Share of flights crashed by flight time'\n";
    s += "set bmargin\nset xlabel 'flight time (s)' offset 0,0\nset ylabel 'flights of the route crashed by then'\n";
    char top[32];
    std::snprintf(top, sizeof top, "%.0f", 100.0 * std::clamp(std::ceil(maxShare * 1.15 * 20.0) / 20.0, 0.05, 1.0));
    s += "set xrange [0:*]\nset autoscale xfixmax\nset yrange [0:" + std::string(top) + "]\nset xtics auto\nset format y '%.0f %%'\n";
    s += "set key top left box opaque\n";
    s += "plot for [i=0:" + std::to_string(routes - 1) + "] " + quoted(abs / "crash_share.dat") +
         " index i using 1:($2*100) with steps lt (i+1) title columnheader(1)\n";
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
    std::vector<size_t> counts;
    for (const auto& [route, flights] : byRoute) {
        flown.push_back(route);
        counts.push_back(flights.size());
        for (const FlightRow* r : flights) profit += std::to_string(route) + " " + std::to_string(r->profit) + "\n";
        profit += "\n\n";
    }

    // One block per route (an empty one for a route not flown), each opened by its title.
    std::string share;
    double maxShare = 0.0;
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
        if (n > 0) maxShare = std::max(maxShare, static_cast<double>(crashes.size()) / static_cast<double>(n));
        if (n > 0) share += std::to_string(longest) + " " + std::to_string(static_cast<double>(crashes.size()) / static_cast<double>(n)) + "\n";
        share += "\n\n";
    }
    if (!SimulateSummary::WriteText((dir / "profit.dat").string(), profit, error) ||
        !SimulateSummary::WriteText((dir / "crash_share.dat").string(), share, error) ||
        !SimulateSummary::WriteText((dir / "plots.gp").string(), Script(dir, routes, flown, counts, maxShare), error))
        return false;

    const std::string program = Program();
    const std::string log = (fs::absolute(dir) / "gnuplot.log").string();
    const int rc = run(program, {(fs::absolute(dir) / "plots.gp").string()}, log);
    if (rc < 0 && errno == ENOENT)
        err << "skycrew: " << program << " is not installed, so the plots were not drawn; the data and the script are in "
            << dir.string() << " (gnuplot " << (fs::absolute(dir) / "plots.gp").string() << " draws them)\n";
    else if (rc < 0)
        err << "skycrew: " << program << " could not be started (" << std::strerror(errno) << "); the plots were not drawn\n";
    else if (rc != 0)
        err << "skycrew: " << program << " failed (exit " << rc << "); the plots may be missing (see " << log << ")\n";
    return true;
}

} // namespace app
