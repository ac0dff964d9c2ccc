#include "game/menus/HudLayout.h"
#include <clocale>
#include <gtest/gtest.h>
#include <limits>

using game::HudLayout;
using Entry = HudLayout::Entry;

namespace {
const std::vector<Entry> Defaults{{{70, -70}, 1.0f}, {{-270, -200}, 1.0f}};
const std::vector<HudLayout::Bounds> Screen{{{-100, -1200}, {2000, 100}}, {{-2000, -1200}, {100, 100}}};
} // namespace

TEST(HudLayout, AStoredLayoutReadsBackExactly) {
    const std::vector<Entry> placed{{{10.5f, -20.0f}, 1.2f}, {{-300.25f, 0.0f}, 0.25f}};
    const std::string text = HudLayout::Format(placed);
    EXPECT_EQ(text, "10.5|-20|1.2|-300.25|0|0.25");
    std::vector<Entry> loaded;
    ASSERT_TRUE(HudLayout::Parse(text, Defaults, Screen, loaded));
    EXPECT_EQ(loaded, placed);
}

TEST(HudLayout, ParsingIgnoresTheLocaleAndRefusesWhatIsNotANumber) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Where a locale with a decimal comma exists, "1,5" must still not read as 1.5.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case {
        const char* field;
        bool ok;
        float value;
    } cases[] = {{"1.5", true, 1.5f}, {"-20", true, -20.0f}, {"+3", true, 3.0f}, {"1e2", true, 100.0f},
                 {"1,5", false, 0}, {"", false, 0},  {"nan", false, 0}, {"inf", false, 0},
                 {"1e999", false, 0}, {" 1", false, 0}, {"1 ", false, 0}, {"0x10", false, 0}};
    for (const Case& c : cases) {
        float v = 0.0f;
        EXPECT_EQ(HudLayout::ParseNumber(c.field, v), c.ok) << c.field;
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value) << c.field;
        }
    }
    EXPECT_EQ(HudLayout::FormatNumber(2.5f), "2.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(HudLayout, ABrokenLayoutIsMendedFieldByFieldOrRefusedWhole) {
    std::vector<Entry> loaded;
    // A field count that does not match leaves everything as it was.
    for (const char* text : {"1|2|3|4|5", "1|2|3|4|5|6|7", "", "1|2|3||||"})
        EXPECT_FALSE(HudLayout::Parse(text, Defaults, Screen, loaded)) << text;
    EXPECT_FALSE(HudLayout::Parse("1|2|3", {}, {}, loaded));
    struct Case {
        const char* text;
        std::vector<Entry> expected;
    } cases[] = {
        // Not finite or not a number: that field's default.
        {"nan|5|1|1,5|inf|2", {{{70, 5}, 1}, {{-270, -200}, 2}}},
        // Scales below 0.25 and negative ones are raised to 0.25.
        {"0|0|0.1|0|0|-3", {{{0, 0}, 0.25f}, {{0, 0}, 0.25f}}},
        // Positions far off screen are brought back to its edge.
        {"1e9|-1e9|1|-5000|5000|1", {{{2000, -1200}, 1}, {{-2000, 100}, 1}}},
        // Empty fields are kept as fields.
        {"|||||", Defaults},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(HudLayout::Parse(c.text, Defaults, Screen, loaded)) << c.text;
        EXPECT_EQ(loaded, c.expected) << c.text;
    }
}
