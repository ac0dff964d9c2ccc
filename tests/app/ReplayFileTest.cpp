/*
 * Builds one recording by hand and sends it through memory and disk to show that it comes back
 * equal, then damages its bytes in chosen places and expects a named refusal. Sample supplies the
 * full recording and Bare a minimal one whose last fields can be found by counting from the end.
 * Put overwrites a number inside the bytes, and Reseal then repairs length and checksum, so that a
 * damaged field is reached instead of being masked by the checksum test. Tests that touch the disk
 * work in a temporary folder named after the process id and remove it at their end.
 */
#include "app/ReplayFile.h"
#include "game/flow/GameVersion.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using app::ReplayFile;
namespace fs = std::filesystem;

namespace {
// A recording with something in every field, input changing from frame to frame.
ReplayFile Sample() {
    ReplayFile f;
    f.gameVersion = game::GameVersion;
    f.origin = "script flight.play";
    // Nineteen digits do not fit a double exactly, so a round trip that passed through floating
    // point would change this value and fail the comparison.
    f.recordedAtNanoseconds = 1766500000123456789;
    f.seed = 42;
    f.randomState = "5489 1 2 3";
    f.touch = true;
    f.prefs = R"({"PlayerMoney":{"int":100}})";
    f.screen = {{1280.0f, 720.0f}, 1280, 720, false};
    f.resolutions = {{1280, 720, 60}, {1920, 1080, 144}};
    f.clockReads = {{ReplayFile::ClockKind::Now, 1766500000123456789}, {ReplayFile::ClockKind::UtcOffset, 3600}};
    f.lines = {{0, "pref FirstLaunchTutorialStarted 1", true}, {2, "click \"Button_Start\"", false}};
    // Declared outside the loop, so what one frame sets stays set in the next. Frame 3 changes
    // nothing and thus repeats the input of frame 2, which gives the recording two equal inputs in
    // a row.
    engine::Input::Snapshot input;
    for (int i = 0; i < 4; ++i) {
        // Times differ from frame to frame: about 0.016667, 0.017667, 0 and 0.019667 seconds. The
        // zero covers a frame in which no time passes.
        const float dt = i == 2 ? 0.0f : 1.0f / 60.0f + static_cast<float>(i) * 1e-3f;
        if (i == 1) input.axes[1][1] = 0.75f;
        if (i == 2) {
            input.axes[0][2] = -12.5f; // a mouse delta is not clamped
            input.buttons[3][0] = true;
            input.keysTapped[static_cast<size_t>(engine::KeyCode::E)] = true;
            input.keys[static_cast<size_t>(engine::KeyCode::F11)] = true;
            input.mousePosition = {640.5f, 300.25f};
            input.mobileMode = true;
            f.pointers = {{2, engine::UiEvents::PointerPhase::Down, {10, 20}}, {2, engine::UiEvents::PointerPhase::Up, {11, 21}}};
        }
        // The last frame alone has another screen, so a change of size in the middle of a run must
        // survive as well.
        const ReplayFile::Screen shown = i == 3 ? ReplayFile::Screen{{1920.0f, 1080.0f}, 1920, 1080, true} : f.screen;
        // No player at first, then one turning, then holding still.
        const std::optional<engine::Vec2> look =
            i == 0 ? std::nullopt : std::optional<engine::Vec2>(engine::Vec2(-10.0f, i == 1 ? 90.0f : 135.5f));
        // The multiplication wraps at 32 bits and gives each frame its own check value: frame 0
        // gets 0x9E3779B9, frame 1 gets 0x3C6EF372. Frames read back in the wrong order would then
        // not compare equal.
        f.AddFrame(dt, 0x9E3779B9u * static_cast<uint32_t>(i + 1), input, shown, look);
    }
    // Added after the last AddFrame, so the list does not end with the events that were present
    // when a frame was added.
    f.pointers.push_back({3, engine::UiEvents::PointerPhase::Move, {12, 22}});
    f.endState = R"({"screen":"Flight","coins":100})";
    return f;
}

// Writes the low n bytes of v, lowest byte first, over what stands at that place: v = 2 with n = 4
// gives 02 00 00 00. The string does not grow, so at + n must not pass its end.
void Put(std::string& bytes, std::size_t at, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// Gives patched bytes a right length and checksum again, so that what the body says is read.
std::string Reseal(std::string bytes) {
    // The length goes in first because the checksum below covers it. It sits after the magic and
    // the four-byte format number, and counts the whole file, checksum included.
    Put(bytes, ReplayFile::Magic.size() + 4, bytes.size(), 8);
    // 64-bit FNV-1a: each byte is mixed in by exclusive or before the multiplication, and the
    // product wraps at 64 bits. The order of the two steps matters for the result.
    uint64_t h = 0xcbf29ce484222325ull;
    // Stops before the last eight bytes, which hold the checksum itself.
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 0x100000001b3ull;
    }
    Put(bytes, bytes.size() - 8, h, 8);
    return bytes;
}

// The encoding of a recording without frames or an end state: its last fields sit at known places.
std::string Bare() {
    // The game version has to be the current one, or decoding would stop at the version and never
    // reach the fields that the cases patch.
    ReplayFile f;
    f.gameVersion = game::GameVersion;
    return f.Encode();
}
} // namespace

// Compares both the decoded values and a second encoding. The second catches an encoding that
// depends on something equality does not look at.
TEST(ReplayFileTest, WhatIsWrittenReadsBackAsItWas) {
    const ReplayFile f = Sample();
    const std::string bytes = f.Encode();
    ReplayFile back;
    std::string error;
    ASSERT_TRUE(ReplayFile::Decode(bytes, back, error)) << error;
    EXPECT_EQ(back, f);
    EXPECT_EQ(back.Encode(), bytes);

    const fs::path dir = fs::temp_directory_path() / ("skycrew-replay-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(f.Save(dir / "run.replay", error)) << error;
    ReplayFile loaded;
    ASSERT_TRUE(ReplayFile::Load(dir / "run.replay", loaded, error)) << error;
    EXPECT_EQ(loaded, f);
    // Counts the entries of the folder: the recording must be the single one after saving, so
    // whatever Save writes on the way has to be gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file is left";
    ASSERT_TRUE(f.Save(dir / "run.replay", error)) << "an earlier recording is replaced: " << error;

    // A folder that is not there: the failure is told, naming the file, never taken for success.
    EXPECT_FALSE(f.Save(dir / "missing" / "run.replay", error));
    EXPECT_NE(error.find("could not be written to " + (dir / "missing" / "run.replay").string()), std::string::npos) << error;
    // Something that is not a file is not replaced by the recording.
    fs::create_directories(dir / "folder.replay" / "inside");
    EXPECT_FALSE(f.Save(dir / "folder.replay", error));
    EXPECT_NE(error.find((dir / "folder.replay").string() + ": it is not a regular file"), std::string::npos) << error;
    // The inner folder must still be there, which shows that the refusal came before anything was
    // removed.
    EXPECT_TRUE(fs::is_directory(dir / "folder.replay" / "inside"));
    fs::remove_all(dir);
}

TEST(ReplayFileTest, RefusesWhatIsNotARecordingOfThisVersionSayingWhatIsWrong) {
    const std::string good = Sample().Encode();
    ReplayFile older = Sample();
    older.gameVersion = "0.0.9";
    std::string otherFormat = good;
    // Overwrites the format number without resealing. The checksum is now wrong too, so the
    // expected message also fixes the order of the checks: format before checksum.
    Put(otherFormat, ReplayFile::Magic.size(), 2, 4);
    std::string flipped = good;
    // Exclusive or with 0x10 changes exactly one bit whatever the byte was, and the length stays
    // right, so the checksum is what must notice it.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    const std::string bare = Bare();
    // Where the last fields of the bare encoding are: frame count, end flag, end state's length.
    const size_t frameCount = bare.size() - 8 - 4 - 1 - 4, endLength = bare.size() - 8 - 4;
    // Works on a copy of the bare encoding, so patches do not add up. With v = 1000000 and n = 4
    // the bytes become 40 42 0F 00, and resealing lets the decoder get as far as reading them.
    auto patched = [&](size_t at, uint64_t v, int n) {
        std::string b = bare;
        Put(b, at, v, n);
        return Reseal(b);
    };

    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // The cases go from the outside in: magic, header, format, version, length, checksum, then the
    // counts in the body. Huge counts must be refused by comparing them with a limit or with the
    // bytes at hand, before they are used as sizes.
    const Case cases[] = {
        {"empty", "", "is not a Skycrew replay"},
        {"another kind of file", "{\"screen\":\"Menu\"}\n", "is not a Skycrew replay"},
        {"cut inside the header", good.substr(0, ReplayFile::Magic.size() + 3), "is truncated: it ends inside its header"},
        {"another replay format", otherFormat, "is in replay format 2; this Skycrew (" + std::string(game::GameVersion) + ") reads format 1 only"},
        {"another game version", older.Encode(),
         "was recorded by Skycrew 0.0.9; this is Skycrew " + std::string(game::GameVersion) + ", and a replay plays only in the version that recorded it"},
        {"cut short", good.substr(0, good.size() / 2), "is truncated: it holds " + std::to_string(good.size() / 2) + " of its " + std::to_string(good.size()) + " bytes"},
        {"bytes after the end", good + "xy", "is damaged: 2 bytes follow its end"},
        {"a flipped bit", flipped, "is damaged: its checksum does not match its contents"},
        {"an impossible length", [&] { std::string b = good; Put(b, ReplayFile::Magic.size() + 4, 3, 8); return b; }(),
         "is damaged: its header gives an impossible length (3 bytes)"},
        {"a huge version text", patched(ReplayFile::Magic.size() + 12, 0xFFFFFFF0u, 4),
         "is damaged: the game version claims 4294967280 bytes, more than the 256 allowed"},
        {"more frames than allowed", patched(frameCount, 0xFFFFFFFFu, 4), "is damaged: the frame count claims 4294967295, more than the"},
        {"more frames than the file holds", patched(frameCount, 1000000, 4), "is damaged: the frame count claims 1000000, more than the file holds"},
        {"a huge end state", patched(endLength, 0x7FFFFFFFu, 4), "is damaged: the end state claims 2147483647 bytes, more than the"},
        {"an end flag of 7", patched(frameCount + 4, 7, 1), "is damaged: the end flag is neither yes nor no"},
    };
    // A fresh result and error for each case, so nothing left by an earlier one can satisfy the
    // checks.
    for (const Case& c : cases) {
        ReplayFile out;
        std::string error;
        EXPECT_FALSE(ReplayFile::Decode(c.bytes, out, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(out, ReplayFile()) << c.what << ": nothing of a refused file is kept";
    }
}

TEST(ReplayFileTest, LoadingNamesTheFile) {
    const fs::path dir = fs::temp_directory_path() / ("skycrew-replay-load-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder.replay");
    // The temporary stream closes at the end of this statement, so the 40 bytes are on disk before
    // Load opens the file.
    std::ofstream(dir / "cut.replay", std::ios::binary) << Sample().Encode().substr(0, 40);
    struct Case {
        fs::path path;
        std::string message;
    };
    const Case cases[] = {
        {dir / "none.replay", "replay " + (dir / "none.replay").string() + " cannot be read: No such file"},
        {dir / "folder.replay", "replay " + (dir / "folder.replay").string() + " is not a regular file"},
        {dir / "cut.replay", "replay " + (dir / "cut.replay").string() + " is truncated"},
    };
    for (const Case& c : cases) {
        ReplayFile out;
        std::string error;
        EXPECT_FALSE(ReplayFile::Load(c.path, out, error)) << c.path;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    fs::remove_all(dir);
}
