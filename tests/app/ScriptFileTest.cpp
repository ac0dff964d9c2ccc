/*
 * Builds a scratch folder holding one good script and several paths that must be refused, then
 * runs ScriptRunner::ReadScript over them. A case pairs a path with a fragment of the expected
 * error, and the refused ones also check that the message names the path. The folder is deleted
 * after the test.
 */
#include "app/ScriptRunner.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using app::ScriptRunner;

namespace {
class ScriptFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("skycrew-script-file-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        std::ofstream(dir / "ok.play") << "wait 1\r\necho hi\n";
        ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
        std::ofstream(dir / "huge.play").close();
        // One byte past the limit is the smallest size that must be refused.
        fs::resize_file(dir / "huge.play", ScriptRunner::MaxScriptBytes + 1); // sparse: takes no space
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};
} // namespace

TEST_F(ScriptFileTest, ReadsOnlyARegularFileOfBoundedSize) {
    struct Case {
        fs::path path;
        const char* errorPart; // empty: read
    };
    const Case cases[] = {
        {dir / "ok.play", ""},
        {dir / "missing.play", "cannot read script"},
        {dir / "folder", "is not a regular file (a folder)"},
        {dir / "pipe", "is not a regular file (a pipe)"}, // must not wait for a writer
        {"/dev/zero", "is not a regular file (a device or socket)"},
        {dir / "huge.play", "is larger than 16 MB"},
    };
    for (const Case& c : cases) {
        std::string text, error;
        const bool read = ScriptRunner::ReadScript(c.path, text, error);
        EXPECT_EQ(read, *c.errorPart == '\0') << c.path << ": " << error;
        if (read) {
            // The carriage return must still be there: the bytes come back as written, with no
            // line ending converted.
            EXPECT_EQ(text, "wait 1\r\necho hi\n");
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
            EXPECT_NE(error.find(c.path.string()), std::string::npos) << "the message names the file: " << error;
        }
    }
}
