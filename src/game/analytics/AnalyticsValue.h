#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace game {

// One parameter value of an analytics event: none, a switch, a whole number, a fraction or text.
using AnalyticsValue = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string>;
// An event's parameters, in the order they are written.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

} // namespace game
