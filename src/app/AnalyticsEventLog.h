#pragma once
#include "game/analytics/AnalyticsValue.h"
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// The desktop's analytics sink: every event is appended as one JSON object a line to
// events.jsonl in the game's data folder; the last few are kept for the state dump.
class AnalyticsEventLog {
public:
    static constexpr const char* FileName = "events.jsonl";
    static constexpr size_t Kept = 20;

    struct Event {
        std::string name;
        game::AnalyticsParameters parameters;
    };

    // Listens to the game's events from now on, writing into dir.
    static void Attach(const std::filesystem::path& dir);
    static const std::deque<Event>& Last() { return last; }

private:
    static void Write(std::string_view name, const game::AnalyticsParameters& parameters);
    static inline std::filesystem::path file;
    static inline std::deque<Event> last;
    static inline bool warned = false;
};

} // namespace app
