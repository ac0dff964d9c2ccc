#include "engine/Resources.h"
#include "game/menus/LabelTranslation.h"
#include "game/menus/LanguageTable.h"
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include "support/SourceTexts.h"

namespace {

using game::LabelTranslation;
using game::LanguageTable;

// Chinese literals of the sources that are never shown, each with its reason.
const std::map<std::string, std::string> NotShown = {
    {"中文", "the language choice names Chinese in its own words"},
    {"占位", "marks a placeholder model name of the catalog"},
    {"，。！？：；、“”‘’（）《》【】…—·￥％＋－×÷～·「」『』〈〉", "punctuation the font atlas always carries"},
    {"跳跃", "caption of the shell's own touch buttons, drawn only without the canvas's touch rig"},
    {"搜索", "caption of the shell's own touch buttons, drawn only without the canvas's touch rig"},
    {"丢弃", "caption of the shell's own touch buttons, drawn only without the canvas's touch rig"},
};

// Every Chinese text the game writes in code reads in English through the table: a literal shown
// whole matches its line, and a piece joined with numbers or names matches phrase by phrase, so a
// piece the table lacks would show Chinese in the middle of an English line. Diagnostics (logged
// lines) are not shown to the player.
TEST(LanguageCoverage, EveryChineseTextOfTheSourcesHasItsEnglish) {
    const auto text = engine::Resources::LoadText("My/lang");
    ASSERT_TRUE(text);
    const LanguageTable::Table table = LanguageTable::Parse(*text);
    std::set<std::string> missing;
    int checked = 0;
    for (const test_support::SourceText& literal : test_support::ShownSourceTexts(SKYCREW_SOURCE_DIR)) {
        if (!LabelTranslation::HasChinese(literal.text) || NotShown.count(literal.text)) continue;
        ++checked;
        std::string en;
        LanguageTable::Translate(table, literal.text, en);
        if (LabelTranslation::HasChinese(en))
            missing.insert(literal.where + " \"" + literal.text + "\" reads \"" + en + "\"");
    }
    EXPECT_GT(checked, 300) << "the sources were not read";
    std::ostringstream list;
    for (const std::string& m : missing) list << "\n  " << m;
    EXPECT_TRUE(missing.empty()) << "texts with no English in assets/My/lang.txt:" << list.str();
}

// The table itself: every line has a key, a Chinese and an English text, the English holds no
// Chinese, and no key is given twice (the later line would silently win).
TEST(LanguageCoverage, EveryLineOfTheTableIsWholeAndEnglish) {
    const auto text = engine::Resources::LoadText("My/lang");
    ASSERT_TRUE(text);
    std::istringstream in(*text);
    std::set<std::string> keys;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        SCOPED_TRACE("line " + std::to_string(number) + ": " + line);
        const size_t first = line.find('='), second = first == std::string::npos ? first : line.find('=', first + 1);
        ASSERT_NE(second, std::string::npos) << "not key=Chinese=English";
        const std::string key = line.substr(0, first), zh = line.substr(first + 1, second - first - 1),
                          en = line.substr(second + 1);
        EXPECT_FALSE(key.empty());
        EXPECT_TRUE(keys.insert(key).second) << "the key is given twice";
        EXPECT_FALSE(zh.empty());
        EXPECT_FALSE(LabelTranslation::HasChinese(en)) << "the English text holds Chinese";
        EXPECT_EQ(en.find('\r'), std::string::npos);
    }
}

} // namespace
