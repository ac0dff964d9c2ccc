/*
 * Runs the static Prefs store against a real folder on disk. Values are set, saved to prefs.json
 * and read back by opening the folder again, so the checks cover the written bytes as well as the
 * values in memory. The store outlives each test, so the fixture opens an emptied folder before a
 * test and closes the store after it. Tests that plant their own prefs.json usually close the
 * store first, write the file and then open it, because loading happens in Open. The small helpers
 * read and write raw bytes, list the prefs.json.bad- copies and capture the log lines.
 */
#include "engine/Prefs.h"
#include "engine/Log.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Owns one folder per test. A test may close the store or open another folder; TearDown still
// removes only this one.
class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time apart, and the test name keeps
        // the tests of one process apart.
        dir = fs::temp_directory_path() / ("skycrew-prefs-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would bring its values into
        // this test. Removing a path that does not exist is no error.
        fs::remove_all(dir);
        Prefs::Open(dir);
    }
    void TearDown() override {
        Prefs::CloseWithoutSaving();
        fs::remove_all(dir);
    }
    fs::path dir;
};
} // namespace

TEST_F(PrefsTest, ValuesSurviveReopeningAndKeepTheirTypes) {
    Prefs::SetInt("Tarv.Fleet.0", 3);
    Prefs::SetFloat("MusicVolume", 0.25f);
    Prefs::SetString("lang", "zh");
    ASSERT_TRUE(Prefs::Save());
    // Opening the same folder again drops the values in memory, so the reads below can only be
    // answered from the file.
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetInt("Tarv.Fleet.0"), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("lang"), "zh");
    EXPECT_EQ(Prefs::GetInt("lang", 7), 7) << "a key of another type reads as the default";
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp")) << "the temporary file is renamed into place";
}

TEST_F(PrefsTest, NonFiniteFloatsReadAsTheDefault) {
    Prefs::SetFloat("SensitivityX", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetFloat("SensitivityY", std::numeric_limits<float>::infinity());
    // NaN is checked in memory and infinity after a save and reopen, so both paths are covered.
    EXPECT_EQ(Prefs::GetFloat("SensitivityX", 2.0f), 2.0f);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetFloat("SensitivityY", 3.0f), 3.0f);
    // The key itself survives even though its value cannot be used: it exists, yet reads as the
    // default.
    EXPECT_TRUE(Prefs::HasKey("SensitivityY"));
}

TEST_F(PrefsTest, CorruptFileStartsFromDefaultsAndIsKeptAside) {
    Prefs::CloseWithoutSaving();
    // The stream below would fail without a word if the folder were missing; a folder that is
    // already there is left as it is.
    fs::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Open reads it.
    std::ofstream(dir / "prefs.json") << "{ not json";
    Prefs::Open(dir);
    EXPECT_FALSE(Prefs::HasKey("PlayerMoney"));
    // The rest of the copy's name depends on the clock, so only the prefix can be matched.
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(dir))
        keptAside = keptAside || e.path().filename().string().starts_with("prefs.json.bad-");
    EXPECT_TRUE(keptAside);
    Prefs::SetInt("PlayerMoney", 100);
    EXPECT_TRUE(Prefs::Save());
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetInt("PlayerMoney"), 100);
}

TEST_F(PrefsTest, UnwritableFolderReportsFailure) {
    // Nobody can create a folder under /proc, not even root, so the failure does not depend on who
    // runs the test.
    Prefs::Open("/proc/skycrew-cannot-exist");
    Prefs::SetInt("x", 1);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Prefs::GetInt("x"), 1) << "the value stays in memory";
}

namespace {

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content of an existing file, and follows a link if the path is one. The
// folder must exist already, since a failed open is not reported.
void WriteAll(const fs::path& p, std::string_view text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The order of the result is unspecified, so callers count the copies or sort what they read. The
// iterator throws if the folder is missing.
std::vector<fs::path> AsideCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("prefs.json.bad-")) found.push_back(e.path());
    return found;
}

// Collects the log lines written while it lives.
struct LogCapture {
    // The sink holds a pointer to this object, so the capture must stay where it was built. It has
    // to be created before the call whose messages are wanted.
    LogCapture() {
        previous = Log::SetSink([this](Log::Level, std::string_view m) { text += std::string(m) + "\n"; });
    }
    // Without putting the earlier sink back, the next log line would be written through a pointer
    // to a dead object.
    ~LogCapture() { Log::SetSink(previous); }
    std::string text;
    Log::Sink previous;
};

// The body goes in as raw JSON, so a test can pass a malformed one: Entry("NotAnObject", "7")
// gives "NotAnObject": 7. The key is not escaped and must hold no quotes or backslashes.
std::string Entry(std::string_view key, std::string_view body) {
    return "\"" + std::string(key) + "\": " + std::string(body);
}

// Joins the entries with a comma before each one but the first, so the outer document stays valid
// JSON and only the entries under test can be wrong.
std::string Document(const std::vector<std::string>& entries) {
    std::string text = "{\"version\": 1, \"values\": {";
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? ", " : "") + entries[i];
    return text + "}}";
}

} // namespace

TEST_F(PrefsTest, AMalformedEntryIsSkippedAndEveryGoodOneKept) {
    Prefs::CloseWithoutSaving();
    // Three good entries stand among eight bad ones, one before them and two after. A loader that
    // stopped at the first bad entry would lose lang and MusicVolume.
    const std::string original = Document({
        Entry("PlayerMoney", R"({"t": "i", "v": 5000})"),
        Entry("TagNotText", R"({"t": 5, "v": 1})"),
        Entry("NoValue", R"({"t": "i"})"),
        Entry("UnknownTag", R"({"t": "x", "v": 1})"),
        Entry("NotAnObject", "7"),
        Entry("IntAsText", R"({"t": "i", "v": "12"})"),
        Entry("IntWithFraction", R"({"t": "i", "v": 3.5})"),
        Entry("FloatAsWord", R"({"t": "f", "v": "abc"})"),
        Entry("TextAsNumber", R"({"t": "s", "v": 3})"),
        Entry("lang", R"({"t": "s", "v": "en"})"),
        Entry("MusicVolume", R"({"t": "f", "v": 0.5})"),
    });
    WriteAll(dir / "prefs.json", original);
    // The capture starts before Open, because the skipped entries are reported while the file is
    // being loaded.
    LogCapture log;
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetInt("PlayerMoney"), 5000);
    EXPECT_EQ(Prefs::GetString("lang"), "en");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume"), 0.5f);
    for (const char* bad : {"TagNotText", "NoValue", "UnknownTag", "NotAnObject", "IntAsText", "IntWithFraction",
                            "FloatAsWord", "TextAsNumber"})
        EXPECT_FALSE(Prefs::HasKey(bad)) << bad;
    EXPECT_NE(log.text.find("\"NoValue\" skipped: it has no value"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find("8 malformed entries skipped, 3 kept"), std::string::npos) << log.text;

    const auto copies = AsideCopies(dir);
    ASSERT_EQ(copies.size(), 1u) << "the file as read is kept aside";
    // The copy must match byte for byte, including the bad entries, since the next save drops
    // those from prefs.json.
    EXPECT_EQ(ReadAll(copies[0]), original);
    EXPECT_NE(log.text.find(copies[0].filename().string()), std::string::npos) << log.text;

    // The next save writes the good entries only; reading them again finds nothing to set aside.
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetInt("PlayerMoney"), 5000);
    // Still the one copy from the first load: a second would mean that the saved file had been
    // found malformed as well.
    EXPECT_EQ(AsideCopies(dir).size(), 1u);
}

TEST_F(PrefsTest, EveryStoredIntegerIsClampedTheSameWay) {
    Prefs::CloseWithoutSaving();
    // The numbers step over the edges of the integer types: 2147483648 is one past the int
    // maximum, 9223372036854775807 and 18446744073709551615 are the largest signed and unsigned
    // 64-bit values, and one more fits neither. All must end at the nearest int limit. "4.0"
    // counts as an integer because its fraction is zero, unlike the 3.5 in the test above.
    const struct {
        const char* written;
        int expected;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"4.0", 4},
        {"2147483648", 2147483647},
        {"9223372036854775807", 2147483647},
        {"18446744073709551615", 2147483647},
        {"18446744073709551616", 2147483647},
        {"1e30", 2147483647},
        {"-2147483649", -2147483647 - 1},
        {"-9223372036854775808", -2147483647 - 1},
        {"-1e30", -2147483647 - 1},
    };
    std::vector<std::string> entries;
    // The numbers are spliced in as text, so the loader sees them exactly as written, without a
    // C++ type having rounded or wrapped them first.
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back(Entry("k" + std::to_string(i), std::string(R"({"t": "i", "v": )") + cases[i].written + "}"));
    // The largest float is about 3.4e38, so 1e39 is a valid JSON number that no finite float can
    // hold.
    entries.push_back(Entry("TooLargeFloat", R"({"t": "f", "v": 1e39})"));
    WriteAll(dir / "prefs.json", Document(entries));
    Prefs::Open(dir);
    // The default 99 is not among the expected values, so an entry that was dropped cannot pass
    // for a clamped one.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Prefs::GetInt("k" + std::to_string(i), 99), cases[i].expected) << cases[i].written;
    EXPECT_EQ(Prefs::GetFloat("TooLargeFloat", 2.0f), 2.0f) << "beyond the float range reads as the default";
    EXPECT_TRUE(AsideCopies(dir).empty()) << "out-of-range numbers are clamped, not malformed";
}

// Opening a FIFO for reading blocks until someone writes to it, and /dev/zero never ends, so the
// loader has to look at the kind and size of the file before reading. A loader that read first
// would hang here rather than fail.
TEST_F(PrefsTest, AFileThatIsNotARegularFileOrTooLargeIsMovedAsideWithoutReadingIt) {
    const struct {
        const char* what;
        const char* reason;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a FIFO", "not a regular file", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a link to /dev/zero", "not a regular file", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a folder", "not a regular file", [](const fs::path& p) { fs::create_directory(p); }},
        {"a file beyond 16 MB", "larger than 16 MB",
         [](const fs::path& p) {
             WriteAll(p, "{}");
             // One byte past the limit is the smallest size that must be refused. Growing the file
             // this way avoids building 16 MB of text in memory.
             fs::resize_file(p, Prefs::MaxFileBytes + 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::CloseWithoutSaving();
        // Each case starts from an emptied folder, so the single copy counted below is its own and
        // not one from the case before.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(dir / "prefs.json");
        LogCapture log;
        Prefs::Open(dir);
        EXPECT_FALSE(Prefs::HasKey("PlayerMoney"));
        EXPECT_NE(log.text.find(c.reason), std::string::npos) << log.text;
        EXPECT_NE(log.text.find("moved aside"), std::string::npos) << log.text;
        EXPECT_EQ(AsideCopies(dir).size(), 1u);
        Prefs::SetInt("PlayerMoney", 100);
        // Saving works again because the odd file has left the path free.
        ASSERT_TRUE(Prefs::Save());
        Prefs::Open(dir);
        EXPECT_EQ(Prefs::GetInt("PlayerMoney"), 100);
    }
}

TEST_F(PrefsTest, CorruptFilesInTheSameSecondKeepDistinctCopies) {
    Prefs::CloseWithoutSaving();
    WriteAll(dir / "prefs.json", "{ first");
    Prefs::Open(dir);
    // The first file has been moved away by now, so this write creates a new one instead of
    // replacing it. Both loads normally fall within one second, where a name made of the time
    // alone would clash.
    WriteAll(dir / "prefs.json", "{ second");
    Prefs::Open(dir);
    std::vector<std::string> kept;
    for (const auto& p : AsideCopies(dir)) kept.push_back(ReadAll(p));
    // A folder is listed in no fixed order.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"{ first", "{ second"}));
}

TEST_F(PrefsTest, AFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    Prefs::CloseWithoutSaving();
    WriteAll(dir / "prefs.json", "{ only copy");
    // Every name a copy could take, for this second and the next, is already in use.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    // The first name for a second has no number and later ones count from 2: prefs.json.bad-S,
    // prefs.json.bad-S-2, up to prefs.json.bad-S-1000. Filling the next second too keeps the test
    // steady if the clock ticks over before Open.
    for (auto second : {now, now + 1})
        for (int n = 1; n <= 1000; ++n)
            WriteAll(dir / ("prefs.json.bad-" + std::to_string(second) + (n > 1 ? "-" + std::to_string(n) : "")), "");
    LogCapture log;
    Prefs::Open(dir);
    EXPECT_NE(log.text.find("could not be moved aside"), std::string::npos) << log.text;
    EXPECT_EQ(log.text.find("moved aside as"), std::string::npos) << "no copy is claimed: " << log.text;
    Prefs::SetInt("PlayerMoney", 100);
    // The save has to refuse: with no copy set aside, writing would destroy the only version of
    // the player's file. The value set above stays unsaved.
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(ReadAll(dir / "prefs.json"), "{ only copy");
}

TEST_F(PrefsTest, TextThatIsNotUtf8IsStoredReplacedAndSaves) {
    // FF and FE never occur in UTF-8. The next two strings look like sequences but are not allowed
    // either: C0 AF is an overlong form of a slash, and ED A0 80 encodes a surrogate.
    Prefs::SetString("name", "ok \xFF\xFE end");
    Prefs::SetString("overlong", "\xC0\xAF");
    Prefs::SetString("surrogate", "\xED\xA0\x80");
    Prefs::SetString("chinese", "金币");
    Prefs::SetInt("bad key \xFF", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(dir);
    // Each bad byte becomes its own replacement character, EF BF BD: two for the overlong pair,
    // three for the surrogate. The valid text around them is untouched.
    EXPECT_EQ(Prefs::GetString("name"), "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
    EXPECT_EQ(Prefs::GetString("overlong"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(Prefs::GetString("surrogate"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(Prefs::GetString("chinese"), "金币");
    // Keys are cleaned in the same way as values, so the entry is found under its replaced name
    // after loading.
    EXPECT_EQ(Prefs::GetInt("bad key \xEF\xBF\xBD"), 1);
}

// A key stored again and again (the open flight's record): each write replaces the text whole,
// longer or shorter, bad bytes still replaced, and text over a number turns the key into text.
TEST_F(PrefsTest, TextStoredAgainOverAKeyReplacesItWhole) {
    Prefs::SetString("record", "a fairly long first record of the flight");
    Prefs::SetString("record", "short");
    EXPECT_EQ(Prefs::GetString("record"), "short");
    Prefs::SetString("record", "a record longer than any before it, past the room the first one had");
    EXPECT_EQ(Prefs::GetString("record"), "a record longer than any before it, past the room the first one had");
    Prefs::SetString("record", "bad \xFF");
    EXPECT_EQ(Prefs::GetString("record"), "bad \xEF\xBF\xBD");
    Prefs::SetString("record", "");
    // An empty string is a stored value, not a missing one, so the default must not be returned.
    EXPECT_EQ(Prefs::GetString("record", "default"), "");
    Prefs::SetInt("count", 3);
    Prefs::SetString("count", "three");
    EXPECT_EQ(Prefs::GetInt("count", -1), -1);
    EXPECT_EQ(Prefs::GetString("count"), "three");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetString("record", "default"), "");
    EXPECT_EQ(Prefs::GetString("count"), "three");
}

TEST_F(PrefsTest, TheTemporaryFileIsCreatedAfreshNeverThroughALink) {
    const fs::path target = dir / "elsewhere";
    WriteAll(target, "untouched");
    // Opening this name in the ordinary way would follow the link and overwrite its target.
    fs::create_symlink(target, dir / "prefs.json.tmp");
    Prefs::SetInt("PlayerMoney", 5);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadAll(target), "untouched");
    // A rename moves a link itself, so a reused link would have ended up as prefs.json.
    EXPECT_FALSE(fs::is_symlink(dir / "prefs.json"));
    // An ordinary leftover must not block the save, even though the temporary file has to be
    // created new.
    WriteAll(dir / "prefs.json.tmp", "left over from a killed save");
    Prefs::SetInt("PlayerMoney", 6);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetInt("PlayerMoney"), 6);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, ABatchWritesEveryKeyOfAChangeInOneSave) {
    // Writes a first file, so there is something on disk to compare with while the batch is open.
    ASSERT_TRUE(Prefs::Save());
    const std::string before = ReadAll(dir / "prefs.json");
    {
        Prefs::Batch purchase;
        Prefs::SetInt("PlayerMoney", 700);
        // Inside a batch Save only notes that a write is wanted. It answers true here although the
        // disk is unchanged; the real result comes from Commit.
        EXPECT_TRUE(Prefs::Save());
        {
            Prefs::Batch inner;
            Prefs::SetInt("Tarv.Fleet.0", 1);
            // The end of the inner batch does not write either; its request passes to the outer
            // one.
            Prefs::Save();
        }
        EXPECT_EQ(ReadAll(dir / "prefs.json"), before) << "nothing reaches the disk before the outermost batch ends";
        EXPECT_TRUE(purchase.Commit());
        EXPECT_TRUE(purchase.Commit()) << "a second commit does nothing";
    }
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetInt("PlayerMoney"), 700);
    EXPECT_EQ(Prefs::GetInt("Tarv.Fleet.0"), 1);

    {
        Prefs::Batch unsaved;
        Prefs::SetInt("PlayerMoney", 1);
    }
    // The reopen throws away the 1 held in memory, so 700 can only come from the earlier commit.
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetInt("PlayerMoney"), 700) << "a batch without a Save writes nothing";

    Prefs::Open("/proc/skycrew-cannot-exist");
    Prefs::Batch failing;
    Prefs::SetInt("x", 1);
    Prefs::Save();
    EXPECT_FALSE(failing.Commit()) << "the batch reports the failed write";
}
