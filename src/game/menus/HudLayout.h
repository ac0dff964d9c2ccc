#pragma once
#include "engine/Math.h"
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The stored HUD layout text: for each control its anchored x, anchored y and scale, joined by
// "|" with a decimal point whatever the locale ("10.5|-20|1.2|...").
class HudLayout {
public:
    struct Entry {
        engine::Vec2 position{0.0f};
        float scale = 1.0f;
        bool operator==(const Entry&) const = default;
    };
    // Where a control's anchored position may lie so that it stays on screen.
    struct Bounds {
        engine::Vec2 min{-1.0e6f};
        engine::Vec2 max{1.0e6f};
    };
    static constexpr float MinScale = 0.25f;
    static constexpr char Separator = '|';

    static std::string Format(std::span<const Entry> entries);
    // Reads a stored layout over the defaults, one entry per default. Returns false, leaving out
    // untouched, unless the text has exactly three fields per control. A field that is not a
    // finite number gives that field's default; a scale is at least MinScale; a position is kept
    // inside its bounds (none given: no limit).
    static bool Parse(std::string_view text, std::span<const Entry> defaults, std::span<const Bounds> bounds,
                      std::vector<Entry>& out);
    // One field as a number, the whole field and nothing else; false for anything else.
    static bool ParseNumber(std::string_view field, float& value);
    static std::string FormatNumber(float value);
};

} // namespace game
