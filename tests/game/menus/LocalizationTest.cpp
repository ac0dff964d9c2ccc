/*
 * Tests how the language table is read and how labels and pictures follow the chosen language. The
 * table tests work on text in memory. The scene tests write a small table and preferences into a
 * temporary folder, launch a scene and play a frame after each change, because components pick up
 * a new language or text during a frame. Resources, preferences and the localization manager are
 * shared by the whole process, so the fixture sets them up before a launch and puts them back
 * afterwards.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/host/Constant.h"
#include "game/menus/LanguageTable.h"
#include "game/menus/LocalizationImage.h"
#include "game/menus/LocalizationManager.h"
#include "game/menus/LocalizationText.h"
#include "game/menus/LabelTranslation.h"
#include "game/menus/TranslatedLabel.h"
#include "engine/render/WorldLabel.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using game::LanguageTable;
using game::LocalizationManager;

namespace {

namespace fs = std::filesystem;

std::string Zh(const LanguageTable::Table& t, const std::string& key) {
    auto it = t.dic1.find(key);
    return it == t.dic1.end() ? "<none>" : it->second;
}
std::string En(const LanguageTable::Table& t, const std::string& key) {
    auto it = t.dic2.find(key);
    return it == t.dic2.end() ? "<none>" : it->second;
}

// Only the first three fields count, and a later line with the same key replaces the earlier one.
// Line ends and a leading byte-order mark must not end up in a key or a text: a mark left in place
// would make the first key unfindable.
TEST(LanguageTableTest, ReadsKeyChineseEnglishLines) {
    struct Case {
        const char* what;
        std::string text;
        const char* key;
        const char* zh;
        const char* en;
    };
    const Case cases[] = {
        {"a plain line", "title=标题=Title", "title", "标题", "Title"},
        {"a carriage return before the line feed", "title=标题=Title\r\nnext=下=Next\r\n", "title", "标题", "Title"},
        {"the carriage return of the last line", "a=甲=A\r\ntitle=标题=Title\r", "title", "标题", "Title"},
        {"a byte-order mark before the first key", "\xEF\xBB\xBFtitle=标题=Title", "title", "标题", "Title"},
        {"a trailing line feed", "title=标题=Title\n", "title", "标题", "Title"},
        {"empty lines", "\n\ntitle=标题=Title\n\n", "title", "标题", "Title"},
        {"fields after the third", "title=标题=Title=extra=more", "title", "标题", "Title"},
        {"the later of two lines with one key", "title=旧=Old\ntitle=标题=Title", "title", "标题", "Title"},
        {"empty texts", "blank==", "blank", "", ""},
    };
    for (const Case& c : cases) {
        const LanguageTable::Table t = LanguageTable::Parse(c.text);
        EXPECT_EQ(Zh(t, c.key), c.zh) << c.what;
        EXPECT_EQ(En(t, c.key), c.en) << c.what;
    }
}

// A line needs two "=" signs to count. "short=短" and a lone "=" have one each, so of the five
// lines only "title" is stored.
TEST(LanguageTableTest, SkipsLinesWithFewerThanTwoSeparators) {
    const LanguageTable::Table t = LanguageTable::Parse("short=短\nnothing\n=\ntitle=标题=Title\nlast=末");
    EXPECT_EQ(t.dic1.size(), 1u);
    EXPECT_EQ(Zh(t, "title"), "标题");
    EXPECT_EQ(Zh(t, "short"), "<none>");
    EXPECT_EQ(Zh(t, "last"), "<none>");
}

// Known phrases are replaced wherever they stand, and numbers, spaces and line breaks pass
// through. The longer phrase has to win: "金币不足：机票" begins with "金币", and taking that first would
// give "coins" followed by untranslated Chinese. The space that ends "Level: " belongs to the
// English text, so "当前等级：3" reads "Level: 3".
TEST(LanguageTableTest, TranslatesTextsTheGameWritesPieceByPiece) {
    const LanguageTable::Table t = LanguageTable::Parse("a=当前等级：=Level: \n"
                                                        "b=金币不足：机票=Not enough coins: the ticket costs\n"
                                                        "c=金币=coins\n"
                                                        "d=，还差=, short by\n"
                                                        "e=雪茄=Cigar\n"
                                                        "f=：乘客受到了惊扰。=: the passenger was startled.\n"
                                                        "g=飞行距离：=Distance: \n"
                                                        "h=米=m\n"
                                                        "i=前往驾驶舱！=To the cockpit!\n");
    struct Case {
        const char* zh;
        const char* en;
    };
    const Case cases[] = {
        {"前往驾驶舱！", "To the cockpit!"},
        {"当前等级：3", "Level: 3"},
        {"金币不足：机票 100 金币，还差 40 金币", "Not enough coins: the ticket costs 100 coins, short by 40 coins"},
        {"雪茄：乘客受到了惊扰。", "Cigar: the passenger was startled."},
        {"飞行距离：120 米\n\n前往驾驶舱！", "Distance: 120 m\n\nTo the cockpit!"},
        {"未知文字 42", "未知文字 42"},
        {"", ""},
    };
    // Starts with leftover text and is reused for all cases, so a translation that did not
    // overwrite it, as for the empty input, would show.
    std::string out = "stale";
    for (const Case& c : cases) {
        LanguageTable::Translate(t, c.zh, out);
        EXPECT_EQ(out, c.en) << c.zh;
    }
}

// The game scene's pieces with a table and preferences of their own.
class LocalizationTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test name and process id give each test its own folder, even when several runs go on
        // at once.
        root = fs::temp_directory_path() / ("skycrew_lang_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "assets/My");
        std::ofstream(root / "assets/My/lang.txt") << "title=标题=Title\nstart=开始飞行=Start flight\n"
                                                      "go=前往驾驶舱！=To the cockpit!\n";
        // Kept so that TearDown can restore the root for tests that run later in the same process.
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(root / "assets");
        engine::Prefs::Open(root / "prefs");
        // Drops a manager left by an earlier test, so that the next use builds one from the table
        // and preferences set up above.
        LocalizationManager::ResetInstance();
    }
    void TearDown() override {
        LocalizationManager::ResetInstance();
        // Closing without saving writes nothing into the folder that is about to be removed.
        engine::Prefs::CloseWithoutSaving();
        engine::Resources::SetRoot(previousRoot);
        fs::remove_all(root);
    }
    // A scene with a keyed label, a label the game writes to and a two-picture image.
    void Launch() {
        eng.RegisterScene(0, "Game", [this](engine::Scene& s) {
            // The channel has an effect only through this component; with a null channel the scene
            // has none.
            if (channel) s.CreateObject("HostBridge")->AddComponent<game::Constant>()->sChannel = channel;
            engine::GameObject* keyed = s.CreateObject("Keyed");
            // This text is not in the table, so whatever the label shows later must come from its
            // key.
            keyed->AddComponent<engine::Label>()->text = "旧";
            keyed->AddComponent<game::LocalizationText>()->key = keyedKey;
            engine::GameObject* written = s.CreateObject("Written");
            written->AddComponent<engine::Label>();
            written->AddComponent<game::TranslatedLabel>();
            engine::GameObject* picture = s.CreateObject("Picture");
            picture->AddComponent<engine::Image>()->sprite = "authored";
            auto* image = picture->AddComponent<game::LocalizationImage>();
            image->zh = "pic_zh";
            image->en = "pic_en";
        });
        eng.LoadSceneNow(0);
        eng.Frame(0.02f);
    }
    // The pointer belongs to the current scene, so fetch it again after each launch.
    engine::Label* LabelOf(const char* name) { return eng.scene()->Find(name)->GetComponent<engine::Label>(); }
    std::string Sprite() { return eng.scene()->Find("Picture")->GetComponent<engine::Image>()->sprite; }

    fs::path root, previousRoot;
    engine::Engine eng;
    const char* channel = nullptr;
    std::string keyedKey = "title";
};

// With no stored language the channel decides: "overseas" gives English, the other two Chinese,
// and the choice is written to the preferences.
TEST_F(LocalizationTest, FirstUseStoresTheChannelsLanguage) {
    struct Case {
        const char* channel;
        const char* lang;
        const char* title;
    };
    for (const Case& c : {Case{"overseas", "en", "Title"}, Case{"xiaomi", "zh", "标题"}, Case{"none", "zh", "标题"}}) {
        // Both the manager and the stored language have to go, or the second case would find the
        // language of the first and not count as a first use.
        LocalizationManager::ResetInstance();
        engine::Prefs::DeleteAll();
        channel = c.channel;
        Launch();
        EXPECT_EQ(engine::Prefs::GetString("lang"), c.lang) << c.channel;
        EXPECT_EQ(LabelOf("Keyed")->text, c.title) << c.channel;
    }
}

TEST_F(LocalizationTest, ASwitchReachesLabelsAndPicturesWithinAFrame) {
    // Stored before the launch, so the channel does not choose the language.
    engine::Prefs::SetString("lang", "zh");
    Launch();
    LabelOf("Written")->text = "前往驾驶舱！";
    eng.Frame(0.02f);
    EXPECT_EQ(LabelOf("Keyed")->text, "标题");
    EXPECT_EQ(LabelOf("Written")->text, "前往驾驶舱！");
    EXPECT_EQ(Sprite(), "pic_zh");

    LocalizationManager::GetInstance().setLang("en");
    eng.Frame(0.02f);
    EXPECT_EQ(LabelOf("Keyed")->text, "Title");
    EXPECT_EQ(LabelOf("Written")->text, "To the cockpit!");
    EXPECT_EQ(Sprite(), "pic_en");
    EXPECT_EQ(engine::Prefs::GetString("lang"), "en");

    // The game writing its Chinese text again, or a new one, still shows English.
    LabelOf("Written")->text = "前往驾驶舱！";
    eng.Frame(0.02f);
    EXPECT_EQ(LabelOf("Written")->text, "To the cockpit!");
    LabelOf("Written")->text = "开始飞行";
    eng.Frame(0.02f);
    EXPECT_EQ(LabelOf("Written")->text, "Start flight");

    LocalizationManager::GetInstance().setLang("zh");
    eng.Frame(0.02f);
    EXPECT_EQ(LabelOf("Keyed")->text, "标题");
    // The label goes back to the Chinese text written last, not to the first one, so each new text
    // must replace the remembered original even while English is shown.
    EXPECT_EQ(LabelOf("Written")->text, "开始飞行");
    EXPECT_EQ(Sprite(), "pic_zh");
}

// A world label (a name tag, a bubble) and labels made during play, long after the scene was
// marked, are drawn in the chosen language from their first frame and follow a switch within one.
TEST_F(LocalizationTest, WorldLabelsAndLabelsMadeInPlayFollowTheLanguage) {
    engine::Prefs::SetString("lang", "en");
    eng.RegisterScene(0, "Game", [](engine::Scene& s) {
        s.CreateObject("Tag")->AddComponent<engine::WorldLabel>("开始飞行", 0.2f, engine::Vec4(1.0f));
        // Marks the labels that exist at this point, so it comes after the tag is created. The
        // objects made below get no such call and must still be translated.
        s.System<game::LabelTranslation>().MarkAll();
    });
    eng.LoadSceneNow(0);
    eng.Frame(0.02f);
    auto world = [&](const char* name) { return eng.scene()->Find(name)->GetComponent<engine::WorldLabel>()->text; };
    EXPECT_EQ(world("Tag"), "Start flight");

    engine::GameObject* made = eng.scene()->Instantiate(
        [](engine::Scene& s) {
            engine::GameObject* root = s.CreateObject("Made");
            root->AddComponent<engine::WorldLabel>("前往驾驶舱！", 0.2f, engine::Vec4(1.0f));
            engine::GameObject* caption = s.CreateObject("Caption", root->transform());
            caption->AddComponent<engine::Label>()->text = "标题";
            return root;
        },
        engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0));
    ASSERT_TRUE(made);
    eng.Frame(0.02f);
    EXPECT_EQ(world("Made"), "To the cockpit!");
    EXPECT_EQ(LabelOf("Caption")->text, "Title");
    // Looks through the scene for labels still showing Chinese; in English there must be none.
    EXPECT_TRUE(game::LabelTranslation::ShownChinese(*eng.scene()).empty());

    LocalizationManager::GetInstance().setLang("zh");
    eng.Frame(0.02f);
    EXPECT_EQ(world("Tag"), "开始飞行");
    EXPECT_EQ(world("Made"), "前往驾驶舱！");
    EXPECT_EQ(LabelOf("Caption")->text, "标题");
    // Tag, Made and Caption make three, which also proves that the empty result above did not come
    // from labels being overlooked.
    EXPECT_EQ(game::LabelTranslation::ShownChinese(*eng.scene()).size(), 3u);
}

// A language other than "zh" and "en" reads the English texts, but the image has no picture for it
// and keeps the sprite it was built with. The stored "fr" is not overwritten.
TEST_F(LocalizationTest, AnotherStoredLanguageGivesEnglishAndKeepsThePicture) {
    engine::Prefs::SetString("lang", "fr");
    Launch();
    EXPECT_EQ(LabelOf("Keyed")->text, "Title");
    EXPECT_EQ(Sprite(), "authored");
    EXPECT_EQ(engine::Prefs::GetString("lang"), "fr");
}

// The label is emptied instead of keeping its earlier text "旧", so a missing key does not show
// stale text.
TEST_F(LocalizationTest, AMissingKeyShowsAnEmptyLabel) {
    keyedKey = "no.such.key";
    Launch();
    EXPECT_EQ(LabelOf("Keyed")->text, "");
}

TEST_F(LocalizationTest, AMissingTableLeavesKeyedLabelsEmptyAndWrittenTextsAsWritten) {
    // Removing the file after SetUp still works because the table is read at the manager's first
    // use, which comes with the launch.
    fs::remove(root / "assets/My/lang.txt");
    engine::Prefs::SetString("lang", "en");
    Launch();
    LabelOf("Written")->text = "前往驾驶舱！";
    eng.Frame(0.02f);
    EXPECT_EQ(LabelOf("Keyed")->text, "");
    // Without a table no phrase can match, so a written text stays in Chinese while a keyed label,
    // which depends wholly on its key, goes empty.
    EXPECT_EQ(LabelOf("Written")->text, "前往驾驶舱！");
}

} // namespace
