// The route and upgrade tables are a data file: any text must give a table whose every figure
// passed its check, or be refused with a message.
#include "game/flight/FlightRulesTable.h"
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto table = game::FlightRulesTable::Parse(text, "fuzz.json", error);
    if (!table) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (table->routes.empty() || table->upgrades.size() != game::FlightRulesTable::UpgradeCount) std::abort();
    for (const auto& r : table->routes) {
        if (r.ticket < 0 || !std::isfinite(r.wear) || r.wear < 0.0f || r.intervalMax < r.intervalMin) std::abort();
        for (float w : r.weights)
            if (!std::isfinite(w) || w < 0.0f) std::abort();
    }
    for (const auto& u : table->upgrades)
        if (u.price < 0 || u.cap < 0) std::abort();
    return 0;
}
