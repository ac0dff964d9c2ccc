#pragma once
#include "engine/Math.h"
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The colour markup a label may carry: "<color=#RRGGBB>" or "<color=#RRGGBBAA>" … "</color>",
// nestable. Anything else between angle brackets is ordinary text, and so is a tag that does not
// parse, so a stray "<" never hides what follows it.
class RichText {
public:
    // A stretch of the plain text in one colour: bytes [begin, end) of `plain`.
    struct Run {
        size_t begin;
        size_t end;
        Vec4 color;
    };

    // Splits marked-up text into the plain text (tags removed) and its coloured runs; text outside
    // any colour tag takes `base`. Both outputs are cleared first and their storage reused.
    static void Parse(std::string_view text, Vec4 base, std::string& plain, std::vector<Run>& runs);
    // Whether the text holds any colour tag at all (the painter's quick path).
    static bool HasMarkup(std::string_view text);
    // "#RRGGBB" or "#RRGGBBAA" (hex digits of either case); false leaves out unchanged.
    static bool ParseHexColor(std::string_view hex, Vec4& out);
};

} // namespace engine
