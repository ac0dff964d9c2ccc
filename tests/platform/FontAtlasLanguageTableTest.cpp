#include "engine/Resources.h"
#include "platform/FontAtlas.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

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

} // namespace
