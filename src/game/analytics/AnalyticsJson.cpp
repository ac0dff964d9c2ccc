/*
 * Builds the JSON text of analytics events by appending to one string. An event line wraps a
 * payload object, whose keys and values pass through the string, number and value writers, and all
 * text goes through a single escaping routine. The writers only append, so the caller places the
 * commas and colons.
 */
#include "game/analytics/AnalyticsJson.h"
#include <charconv>
#include <cmath>
#include <cstdio>

namespace game {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    for (char ch : text) {
        // Plain char may be signed; without this cast, UTF-8 bytes from 0x80 up could compare
        // below 0x20 and be escaped.
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                out += buffer;
            } else {
                out += ch;
            }
        }
    }
}

} // namespace

std::string AnalyticsJson::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    AppendEscaped(out, text);
    return out;
}

void AnalyticsJson::AppendString(std::string& out, std::string_view text) {
    out += '"';
    AppendEscaped(out, text);
    out += '"';
}

void AnalyticsJson::AppendNumber(std::string& out, double value) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[40];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// Kept apart from the double version so that 0.1f is written as 0.1; widened to double it would
// read 0.10000000149011612.
void AnalyticsJson::AppendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

void AnalyticsJson::AppendValue(std::string& out, const AnalyticsValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) out += "null";
            else if constexpr (std::is_same_v<T, bool>) out += v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>) AppendString(out, v);
            else if constexpr (std::is_same_v<T, double>) AppendNumber(out, v);
            else out += std::to_string(v);
        },
        value);
}

std::string AnalyticsJson::PayloadJson(const AnalyticsParameters& parameters) {
    std::string out = "{";
    for (size_t i = 0; i < parameters.size(); ++i) {
        // The comma goes before each pair but the first, so an empty list gives {}.
        if (i > 0) out += ',';
        AppendString(out, parameters[i].first);
        out += ':';
        AppendValue(out, parameters[i].second);
    }
    out += '}';
    return out;
}

std::string AnalyticsJson::EventLine(std::string_view name, const AnalyticsParameters& parameters) {
    std::string out = "{\"event\":";
    AppendString(out, name);
    out += ",\"params\":";
    out += PayloadJson(parameters);
    out += '}';
    return out;
}

} // namespace game
