/*
 * Keeps each analytics event in a short in-memory queue, then appends it to the file chosen by
 * Attach.
 */
#include "app/AnalyticsEventLog.h"
#include "engine/Log.h"
#include "game/analytics/AnalyticsJson.h"
#include "game/analytics/AnalyticsManager.h"
#include <fstream>

namespace app {

void AnalyticsEventLog::Attach(const std::filesystem::path& dir) {
    file = dir / FileName;
    last.clear();
    warned = false;
    game::AnalyticsManager::AddListener(&AnalyticsEventLog::Write);
}

void AnalyticsEventLog::Write(std::string_view name, const game::AnalyticsParameters& parameters) {
    // Comes before the file check, so events are remembered even without a file; a 21st drops the
    // oldest.
    last.push_back({std::string(name), parameters});
    while (last.size() > Kept) last.pop_front();
    if (file.empty()) return;
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << game::AnalyticsJson::EventLine(name, parameters) << '\n';
    // Pushes out buffered text so that a failed write shows in the test below, which warns once
    // per Attach.
    out.flush();
    if (!out && !warned) {
        warned = true;
        engine::Log::Warning("[Analytics] cannot append to " + file.string());
    }
}

} // namespace app
