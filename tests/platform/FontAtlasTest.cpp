/*
 * Gives a font atlas two pairs of unusable font paths, one all missing and one led by a file of
 * junk bytes, and follows it from the failed build into later text, checking which calls mark it
 * dirty, what the fallback font can draw and how many warnings come out.
 */
#include "engine/Log.h"
#include "platform/FontAtlas.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Without a readable CJK face the atlas draws Latin text with the built-in font, says so once and
// rebuilds nothing until new characters arrive.
TEST(FontAtlasTest, WithoutCjkFacesFallsBackToTheBuiltInFontOnce) {
    const fs::path junk = fs::temp_directory_path() / ("skycrew-junk-font-" + std::to_string(::getpid()) + ".ttc");
    std::ofstream(junk) << "not a font at all";
    struct Case {
        std::string primary, fallback, reason;
    } cases[] = {
        {"/nonexistent/primary.ttc", "/nonexistent/fallback.ttc", "no CJK font"},
        {junk.string(), "/nonexistent/fallback.ttc", "could not be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primary);
        int warnings = 0;
        // Counts the warnings of both builds below; the old sink is kept so it can be put back.
        auto previous = engine::Log::SetSink([&](engine::Log::Level level, std::string_view) {
            if (level == engine::Log::Level::Warning) ++warnings;
        });
        {
            // Declared ahead of the atlas, so it is destroyed after it.
            platform::FontAtlas::ScratchContext context;
            platform::FontAtlas atlas;
            atlas.SetFontPaths(c.primary, c.fallback);
            atlas.AddText("起飞 Score 123");
            std::string error;
            EXPECT_FALSE(atlas.Build(error));
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_FALSE(atlas.Dirty()) << "would rebuild every frame";
            EXPECT_TRUE(atlas.UsesBuiltInFont());
            ImFont* font = atlas.Pick(24.0f);
            ASSERT_NE(font, nullptr);
            for (char ch : std::string("AZaz09%")) EXPECT_TRUE(atlas.CanDraw(static_cast<unsigned>(ch))) << ch;
            EXPECT_FALSE(atlas.CanDraw(0x8D77)); // 起
            // At least 起 and 飞 from the text above.
            EXPECT_GE(atlas.MissingCount(), 2u);
            const unsigned generation = atlas.AtlasGeneration();

            // 4, 5 and 6 are not in the first text, so the atlas must already count them as
            // present.
            EXPECT_FALSE(atlas.AddText("Score 456"));
            EXPECT_FALSE(atlas.Dirty());
            EXPECT_TRUE(atlas.AddText("降落"));
            ASSERT_TRUE(atlas.Dirty());
            error.clear();
            // New characters force a second attempt. It fails like the first, but must clear the
            // dirty flag, keep the same font and add no second warning.
            EXPECT_FALSE(atlas.Build(error));
            EXPECT_FALSE(error.empty());
            EXPECT_FALSE(atlas.Dirty());
            EXPECT_EQ(atlas.AtlasGeneration(), generation) << "the built-in font was made again";
            EXPECT_EQ(atlas.Pick(64.0f), font);
        }
        engine::Log::SetSink(previous);
        EXPECT_EQ(warnings, 1);
    }
    fs::remove(junk);
}

} // namespace
