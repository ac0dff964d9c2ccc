#pragma once
#include "game/analytics/AnalyticsValue.h"
#include <string>
#include <string_view>

namespace game {

// The JSON text of analytics events: every line it writes is valid JSON.
class AnalyticsJson {
public:
    // Backslash, quote and every control character escaped (\n, \r, \t, else \u00XX).
    static std::string Escape(std::string_view text);
    static void AppendString(std::string& out, std::string_view text);
    // A finite number in the shortest form that reads back the same; null otherwise.
    static void AppendNumber(std::string& out, double value);
    static void AppendNumber(std::string& out, float value);
    static void AppendValue(std::string& out, const AnalyticsValue& value);
    // {"key":value,...} in the parameters' order.
    static std::string PayloadJson(const AnalyticsParameters& parameters);
    // One line of the events file: {"event":name,"params":{...}}.
    static std::string EventLine(std::string_view name, const AnalyticsParameters& parameters);
};

} // namespace game
