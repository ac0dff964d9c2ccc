/*
 * Converts the HUD layout between entries and one line of text, three fields per control in the
 * order x, y, scale. Format and Parse share that order and the separator, so a change to one needs
 * the same change in the other. Parse first checks the field count, then repairs single bad fields
 * from the defaults.
 */
#include "game/menus/HudLayout.h"
#include <algorithm>
#include <charconv>
#include <cmath>

namespace game {

std::string HudLayout::FormatNumber(float value) {
    if (!std::isfinite(value)) value = 0.0f;
    char buffer[32];
    // The shortest text that reads back as the same float, with "." whatever the locale.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

bool HudLayout::ParseNumber(std::string_view field, float& value) {
    if (field.empty()) return false;
    const char* first = field.data();
    const char* last = field.data() + field.size();
    // from_chars accepts a minus sign but no leading plus, so the plus is skipped by hand.
    if (*first == '+') ++first; // "+1" reads as 1, as the general number format allows
    float v = 0.0f;
    auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // Text left over, as in "1.2x", is refused, and so are "inf" and "nan", which from_chars
    // itself would accept. The caller's value is written only after these tests.
    if (ec != std::errc() || end != last || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string HudLayout::Format(std::span<const Entry> entries) {
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += Separator;
        text += FormatNumber(entries[i].position.x);
        text += Separator;
        text += FormatNumber(entries[i].position.y);
        text += Separator;
        text += FormatNumber(entries[i].scale);
    }
    return text;
}

bool HudLayout::Parse(std::string_view text, std::span<const Entry> defaults, std::span<const Bounds> bounds,
                      std::vector<Entry>& out) {
    if (defaults.empty()) return false;
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find(Separator, start);
        fields.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
        // Stops early on overlong text: with one control, the fourth field followed by another bar
        // already returns false.
        if (fields.size() > defaults.size() * 3) return false;
    }
    if (fields.size() != defaults.size() * 3) return false;
    // The output is first written here, after the count is known to be right. The defaults must
    // not be a view of this same vector, because assign cannot copy from its own elements.
    out.assign(defaults.begin(), defaults.end());
    for (size_t i = 0; i < defaults.size(); ++i) {
        Entry& e = out[i];
        float v = 0.0f;
        if (ParseNumber(fields[3 * i], v)) e.position.x = v;
        if (ParseNumber(fields[3 * i + 1], v)) e.position.y = v;
        if (ParseNumber(fields[3 * i + 2], v)) e.scale = v;
        e.scale = std::max(e.scale, MinScale);
        if (i < bounds.size()) {
            // std::clamp needs its low limit not to exceed its high one, so an inverted range
            // collapses to the minimum: 10 to 5 gives 10. Default positions are clamped too.
            e.position.x = std::clamp(e.position.x, bounds[i].min.x, std::max(bounds[i].min.x, bounds[i].max.x));
            e.position.y = std::clamp(e.position.y, bounds[i].min.y, std::max(bounds[i].min.y, bounds[i].max.y));
        }
    }
    return true;
}

} // namespace game
