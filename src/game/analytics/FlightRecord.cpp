/*
 * Turns a flight record into JSON text and back, and works out its profit. Writing builds the text
 * directly, while reading is strict: a local record is filled member by member and handed out only
 * after every member has passed its check. The caller therefore gets a complete record or none,
 * with the reason left in error.
 */
#include "game/analytics/FlightRecord.h"
#include "engine/DataNode.h"
#include "game/analytics/AnalyticsJson.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace game {

std::string FlightRecord::ToJson() const {
    std::string out;
    AppendJson(out);
    return out;
}

void FlightRecord::AppendJson(std::string& out) const {
    // The name passed in brings its own comma, quotes and colon, so moving a call to the front
    // would break the text. The longest int32_t, -2147483648, takes 11 of the 24 characters.
    auto whole = [&out](const char* name, auto value) {
        out += name;
        char buffer[24];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, ec == std::errc() ? end : buffer);
    };
    out += "{\"userType\":";
    AnalyticsJson::AppendString(out, userType);
    out += ",\"phase\":";
    AnalyticsJson::AppendString(out, phase);
    whole(",\"ticket\":", ticket);
    whole(",\"income\":", income);
    whole(",\"scenarios\":", scenarios);
    whole(",\"completed\":", completed);
    out += ",\"distance\":";
    AnalyticsJson::AppendNumber(out, distance);
    out += ",\"seconds\":";
    AnalyticsJson::AppendNumber(out, seconds);
    out += '}';
}

std::optional<FlightRecord> FlightRecord::FromJson(std::string_view text, std::string& error) {
    auto doc = engine::DataNode::Parse(text, error, 64 * 1024, 8);
    if (!doc) return std::nullopt;
    if (doc->kind() != engine::DataNode::Kind::Object) {
        error = "not an object";
        return std::nullopt;
    }
    FlightRecord r;
    auto text_of = [&](const char* key, std::string& into) {
        auto v = (*doc)[key].String();
        if (!v) error = std::string("\"") + key + "\" is not text";
        else into = *v;
        return v.has_value();
    };
    auto whole = [&](const char* key, int32_t& into) {
        auto v = (*doc)[key].Integer();
        // The range is tested before the cast narrows the value, so 2147483648 is refused rather
        // than stored as some other number.
        if (!v || *v < 0 || *v > std::numeric_limits<int32_t>::max()) {
            error = std::string("\"") + key + "\" is not a whole number from 0 to 2147483647";
            return false;
        }
        into = static_cast<int32_t>(*v);
        return true;
    };
    auto real = [&](const char* key, float& into) {
        auto v = (*doc)[key].Number();
        // The largest float is written as a text a little above it; that still reads as it.
        constexpr double largest = std::numeric_limits<float>::max();
        // The upper bound is about 3.40282367e38. A text of 3.4028235e38 lies just above the
        // largest float yet passes, and is then set to that float without an out-of-range cast;
        // 3.41e38 is refused.
        if (!v || !std::isfinite(*v) || *v < 0.0 || *v > largest * (1.0 + 0x1p-24)) {
            error = std::string("\"") + key + "\" is not a finite number of at least 0";
            return false;
        }
        into = *v >= largest ? std::numeric_limits<float>::max() : static_cast<float>(*v);
        return true;
    };
    // Checking stops at the first member that fails, so error names that one.
    if (!text_of("userType", r.userType) || !text_of("phase", r.phase)) return std::nullopt;
    if (r.userType != "new" && r.userType != "old") {
        error = "\"userType\" is neither \"new\" nor \"old\"";
        return std::nullopt;
    }
    if (r.phase != "boarding" && r.phase != "flight") {
        error = "\"phase\" is neither \"boarding\" nor \"flight\"";
        return std::nullopt;
    }
    if (!whole("ticket", r.ticket) || !whole("income", r.income) || !whole("scenarios", r.scenarios) ||
        !whole("completed", r.completed) || !real("distance", r.distance) || !real("seconds", r.seconds))
        return std::nullopt;
    return r;
}

int32_t FlightRecord::Profit() const {
    // A ticket dearer than the income gives a loss: 100 less 250 is -150. Income 2147483647 with
    // ticket -1 would overflow int32_t; here it gives 2147483648, clamped to 2147483647.
    const int64_t p = static_cast<int64_t>(income) - static_cast<int64_t>(ticket);
    return static_cast<int32_t>(std::clamp<int64_t>(p, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace game
