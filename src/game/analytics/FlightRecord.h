#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The followed flight as stored while it is open: its members are written in this order.
struct FlightRecord {
    std::string userType = "new";
    std::string phase = "boarding";
    int32_t ticket = 0;
    int32_t income = 0;
    int32_t scenarios = 0;
    int32_t completed = 0;
    float distance = 0.0f;
    float seconds = 0.0f;

    std::string ToJson() const;
    // The same text, appended to out (which keeps its storage between calls).
    void AppendJson(std::string& out) const;
    // Reads a stored record. Refused (none, with the reason) unless it is an object whose user
    // type is "new" or "old", whose phase is "boarding" or "flight", and whose numbers are all
    // present, finite and not negative.
    static std::optional<FlightRecord> FromJson(std::string_view text, std::string& error);
    // Income less ticket, in 64 bits and kept inside int32.
    int32_t Profit() const;
};

} // namespace game
