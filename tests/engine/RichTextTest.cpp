/*
 * Checks how text with colour tags is split into plain text and coloured runs. Parse removes the
 * tags it understands and writes the rest to plain, while each run gives a byte range of plain and
 * its colour. Together the runs must cover all of plain, or some text would go undrawn.
 */
#include "engine/ui/RichText.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::RichText;
using engine::Vec4;

namespace {

struct Parsed {
    std::string plain;
    std::vector<RichText::Run> runs;
};

// Gathers the two output arguments in one value. The base colour applies wherever no tag is open.
Parsed Parse(std::string_view text, Vec4 base = Vec4(1.0f)) {
    Parsed p;
    RichText::Parse(text, base, p.plain, p.runs);
    return p;
}

// The text of a run.
std::string Piece(const Parsed& p, size_t i) { return p.plain.substr(p.runs[i].begin, p.runs[i].end - p.runs[i].begin); }

} // namespace

TEST(RichText, ColourTagsBecomeColouredRunsWithoutTheTags) {
    const Vec4 base(0.5f, 0.5f, 0.5f, 1.0f);
    const Parsed p = Parse("<color=#FF4D4D>• 扑灭火焰！</color>\n<color=#FFE66D>• 避开火山！</color>", base);
    EXPECT_EQ(p.plain, "• 扑灭火焰！\n• 避开火山！");
    ASSERT_EQ(p.runs.size(), 3u);
    EXPECT_EQ(Piece(p, 0), "• 扑灭火焰！");
    EXPECT_EQ(p.runs[0].color, Vec4(1.0f, 0x4D / 255.0f, 0x4D / 255.0f, 1.0f));
    // The line break between the two tags is a run of its own, because it has the base colour and
    // its neighbours do not.
    EXPECT_EQ(Piece(p, 1), "\n");
    EXPECT_EQ(p.runs[1].color, base);
    EXPECT_EQ(Piece(p, 2), "• 避开火山！");
    EXPECT_EQ(p.runs[2].color, Vec4(1.0f, 0xE6 / 255.0f, 0x6D / 255.0f, 1.0f));
}

TEST(RichText, NestedTagsRestoreTheOuterColourAndAlphaIsRead) {
    const Parsed p = Parse("<color=#00FF00>a<color=#0000FF80>b</color>c</color>d");
    EXPECT_EQ(p.plain, "abcd");
    ASSERT_EQ(p.runs.size(), 4u);
    EXPECT_EQ(p.runs[0].color, Vec4(0, 1, 0, 1));
    // Eight digits carry alpha in the last pair: 80 is 128 of 255, about half. Six digits mean
    // fully opaque.
    EXPECT_EQ(p.runs[1].color, Vec4(0, 0, 1, 0x80 / 255.0f));
    EXPECT_EQ(p.runs[2].color, Vec4(0, 1, 0, 1));
    EXPECT_EQ(p.runs[3].color, Vec4(1.0f));
}

TEST(RichText, MalformedMarkupStaysVisibleText) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // An opening tag that cannot be read stays as text, yet a closing tag is removed even with
    // nothing open, so "<color=red>x</color>" keeps only its first tag.
    for (const Case& c : {Case{"a < b", "a < b"}, Case{"<color=red>x</color>", "<color=red>x"},
                          Case{"<color=#12345>x", "<color=#12345>x"}, Case{"<color=#GG0000>x", "<color=#GG0000>x"},
                          Case{"<color=#FF0000", "<color=#FF0000"}, Case{"</color>stray", "stray"}, Case{"", ""}}) {
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.plain, c.plain) << c.text;
        size_t covered = 0;
        for (const auto& r : p.runs) covered += r.end - r.begin;
        EXPECT_EQ(covered, p.plain.size()) << "every byte of " << c.text << " is in a run";
    }
    EXPECT_FALSE(RichText::HasMarkup("plain text"));
    EXPECT_TRUE(RichText::HasMarkup("<color=#FFFFFF>x</color>"));
}

TEST(RichText, DeepNestingBeyondTheFixedDepthStillPairsItsTags) {
    std::string text;
    // Tags nested too deep to have their colour stored must still be counted. Otherwise the first
    // closing tags would use up the stored colours, and the later ones would have nothing to
    // match.
    for (int i = 0; i < 40; ++i) text += "<color=#FF0000>";
    text += "x";
    for (int i = 0; i < 40; ++i) text += "</color>";
    text += "y";
    const Parsed p = Parse(text, Vec4(0, 0, 0, 1));
    EXPECT_EQ(p.plain, "xy");
    ASSERT_EQ(p.runs.size(), 2u);
    EXPECT_EQ(p.runs[1].color, Vec4(0, 0, 0, 1)) << "after the last closing tag the base colour is back";
}
