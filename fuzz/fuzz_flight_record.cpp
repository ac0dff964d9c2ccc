// The interrupted-flight record comes back from stored preferences anyone can edit: whatever it
// holds, reading it must not crash; an accepted record has a known user type and phase and finite
// numbers of at least 0, and its own JSON reads back as the same record.
#include "game/analytics/FlightRecord.h"
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto record = game::FlightRecord::FromJson(text, error);
    if (!record) {
        if (error.empty()) std::abort();
        return 0;
    }
    const game::FlightRecord& r = *record;
    if (r.userType != "new" && r.userType != "old") std::abort();
    if (r.phase != "boarding" && r.phase != "flight") std::abort();
    if (r.ticket < 0 || r.income < 0 || r.scenarios < 0 || r.completed < 0) std::abort();
    if (!std::isfinite(r.distance) || !std::isfinite(r.seconds) || r.distance < 0 || r.seconds < 0) std::abort();
    (void)r.Profit();
    auto back = game::FlightRecord::FromJson(r.ToJson(), error);
    if (!back || back->ToJson() != r.ToJson()) std::abort();
    return 0;
}
