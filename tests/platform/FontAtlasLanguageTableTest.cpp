#include "engine/Resources.h"
#include "game/menus/LanguageTable.h"
#include "platform/FontAtlas.h"
#include "support/SourceTexts.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A replaced language table may nest far deeper than the call stack could follow; its characters
// are still gathered, keys and strings alike.
TEST(FontAtlasLanguageTableTest, ADeeplyNestedTableIsWalkedWhole) {
    const fs::path previousRoot = engine::Resources::Root();
    const fs::path root = fs::temp_directory_path() / ("skycrew-deep-lang-" + std::to_string(::getpid()));
    fs::create_directories(root / "My");
    constexpr int Depth = 50000;
    std::ofstream(root / "My/lang.json") << R"({"降落": [)" << std::string(Depth, '[') << R"("起飞")"
                                         << std::string(Depth, ']') << R"(, {"座位": "乘客"}]})";
    engine::Resources::SetRoot(root);
    {
        platform::FontAtlas::ScratchContext context;
        platform::FontAtlas atlas;
        atlas.AddLanguageTable();
        EXPECT_FALSE(atlas.AddText("降落起飞座位乘客")) << "every character of the table is in the atlas already";
        EXPECT_TRUE(atlas.AddText("金"));
    }
    engine::Resources::SetRoot(previousRoot);
    fs::remove_all(root);
}

// Every character of a UTF-8 text (the table's texts are well-formed UTF-8).
std::vector<unsigned> CodePoints(const std::string& s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        unsigned c = n == 1 ? lead : lead & (0x3Fu >> (n - 1));
        for (size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        out.push_back(c);
        i += n;
    }
    return out;
}

// The shipped table in both languages: the CJK faces draw every Chinese and English text, and the
// built-in Latin font (what draws when no CJK face can be read) every English one.
TEST(FontAtlasLanguageTableTest, BothFacesDrawEveryTextOfTheShippedTable) {
    const auto text = engine::Resources::LoadText("My/lang");
    ASSERT_TRUE(text) << "the language table is missing";
    const game::LanguageTable::Table table = game::LanguageTable::Parse(*text);
    ASSERT_GT(table.dic1.size(), 100u);
    {
        platform::FontAtlas::ScratchContext context;
        platform::FontAtlas atlas;
        atlas.AddLanguageTable();
        std::string error;
        ASSERT_TRUE(atlas.Build(error)) << error;
        EXPECT_EQ(atlas.MissingCount(), 0u) << "some characters of the table would show as boxes";
        for (const auto& map : {table.dic1, table.dic2})
            for (const auto& [key, value] : map)
                for (unsigned c : CodePoints(value))
                    EXPECT_TRUE(atlas.CanDraw(c)) << key << ": " << value << " U+" << std::hex << c;
    }
    {
        platform::FontAtlas::ScratchContext context;
        platform::FontAtlas latin;
        latin.SetFontPaths("/nonexistent/primary.ttc", "/nonexistent/fallback.ttc");
        std::string error;
        EXPECT_FALSE(latin.Build(error));
        ASSERT_TRUE(latin.UsesBuiltInFont());
        for (const auto& [key, value] : table.dic2)
            for (unsigned c : CodePoints(value))
                EXPECT_TRUE(latin.CanDraw(c)) << key << ": " << value << " U+" << std::hex << c;
    }
}

// What the code writes, in both languages, with the faces the shell draws with: each text of the
// sources as the Chinese game shows it and as the table turns it into English (symbols such as the
// close cross and the video mark included), and the English again with the built-in Latin font.
TEST(FontAtlasLanguageTableTest, BothFacesDrawEveryTextOfTheSourcesInBothLanguages) {
    const auto text = engine::Resources::LoadText("My/lang");
    ASSERT_TRUE(text);
    const game::LanguageTable::Table table = game::LanguageTable::Parse(*text);
    const auto literals = test_support::ShownSourceTexts(SKYCREW_SOURCE_DIR);
    ASSERT_GT(literals.size(), 1000u) << "the sources were not read";
    std::vector<std::pair<const test_support::SourceText*, std::string>> english;
    for (const auto& literal : literals) {
        std::string en;
        game::LanguageTable::Translate(table, literal.text, en);
        english.emplace_back(&literal, std::move(en));
    }
    {
        platform::FontAtlas::ScratchContext context;
        platform::FontAtlas atlas;
        for (const auto& [literal, en] : english) {
            atlas.AddText(literal->text);
            atlas.AddText(en);
        }
        std::string error;
        ASSERT_TRUE(atlas.Build(error)) << error;
        for (const auto& [literal, en] : english)
            for (const std::string* shown : {&literal->text, &en})
                for (unsigned c : CodePoints(*shown)) {
                    if (c >= 0x20) {
                        EXPECT_TRUE(atlas.CanDraw(c)) << literal->where << ": " << *shown << " U+" << std::hex << c;
                    }
                }
    }
    {
        platform::FontAtlas::ScratchContext context;
        platform::FontAtlas latin;
        latin.SetFontPaths("/nonexistent/primary.ttc", "/nonexistent/fallback.ttc");
        std::string error;
        EXPECT_FALSE(latin.Build(error));
        ASSERT_TRUE(latin.UsesBuiltInFont());
        for (const auto& [literal, en] : english) {
            // Symbols (the close cross, the video mark) need a real face; the words must be Latin.
            for (unsigned c : CodePoints(en)) {
                if (c >= 0x20 && c < 0x2000) {
                    EXPECT_TRUE(latin.CanDraw(c)) << literal->where << ": " << en << " U+" << std::hex << c;
                }
            }
        }
    }
}

} // namespace
