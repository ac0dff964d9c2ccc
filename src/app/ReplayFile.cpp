/*
 * Turns a recorded run into one block of bytes and back, and moves that block to and from disk.
 * AddFrame gathers frames, letting neighbours share an equal input or screen. Encode writes a
 * header, the starting state, counted tables, the frames, the end state and a checksum through
 * Writer. Decode reads the same fields in the same order through Reader, so a change to one side
 * needs its match on the other. Save puts Encode's bytes in place by renaming a finished temporary
 * file, and Load passes a size-limited file to Decode.
 */
#include "app/ReplayFile.h"
#include "engine/RegularFile.h"
#include "game/flow/GameVersion.h"
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {
// The magic, a 4-byte format number and an 8-byte total length. Encode fills in the length by this
// layout and Decode starts the body after it.
constexpr std::size_t HeaderBytes = ReplayFile::Magic.size() + 4 + 8;
constexpr std::size_t ChecksumBytes = 8;

// The 64-bit FNV-1a hash. Iterating as unsigned char matters: a signed char of 0x80 or more would
// be sign-extended and flip the upper bits of h as well.
uint64_t fnv1a(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Numbers go out lowest byte first by shifting, so the file does not depend on the machine's byte
// order: U32(0x01020304) appends 04 03 02 01.
class Writer {
public:
    std::string bytes;
    void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    // The bit pattern is stored instead of a decimal text, so a replay gets back exactly the float
    // that was recorded.
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void Str(std::string_view s) {
        U32(static_cast<uint32_t>(s.size()));
        bytes.append(s);
    }
    void Vec(engine::Vec2 v) {
        F32(v.x);
        F32(v.y);
    }
};

// Reads from a byte range; the first failure sticks and names what was being read.
class Reader {
public:
    // Only a view is kept, so the bytes must outlive the Reader.
    explicit Reader(std::string_view b) : bytes(b) {}
    std::string error;
    bool ok() const { return error.empty(); }
    std::size_t Remaining() const { return bytes.size() - at; }

    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
    // After a failure this and the other reads return zero or empty values without moving on.
    // Callers can therefore read several fields in a row and test ok() once, before they rely on
    // the values.
    uint8_t U8(const char* what) {
        if (!ok()) return 0;
        if (Remaining() < 1) {
            Fail(std::string("it ends inside ") + what);
            return 0;
        }
        return static_cast<uint8_t>(bytes[at++]);
    }
    uint32_t U32(const char* what) {
        if (!ok()) return 0;
        if (Remaining() < 4) {
            Fail(std::string("it ends inside ") + what);
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at++])) << (8 * i);
        return v;
    }
    // Two separate statements fix the order of the reads, low half first as Writer::U64 lays it
    // out; inside one expression the order would be unspecified.
    uint64_t U64(const char* what) {
        const uint64_t lo = U32(what);
        const uint64_t hi = U32(what);
        return lo | (hi << 32);
    }
    int32_t I32(const char* what) { return static_cast<int32_t>(U32(what)); }
    int64_t I64(const char* what) { return static_cast<int64_t>(U64(what)); }
    bool Bool(const char* what) {
        const uint8_t v = U8(what);
        if (v > 1) Fail(std::string(what) + " is neither yes nor no");
        return v == 1;
    }
    // NaN and infinities are refused here, so range checks on the result need not consider them.
    // NaN would otherwise slip through a test such as dt < 0, which is false for it.
    float F32(const char* what) {
        const float v = std::bit_cast<float>(U32(what));
        if (ok() && !std::isfinite(v)) Fail(std::string(what) + " is not a finite number");
        return ok() ? v : 0.0f;
    }
    engine::Vec2 Vec(const char* what) {
        const float x = F32(what);
        const float y = F32(what);
        return {x, y};
    }
    // Both tests come before the copy, so a damaged length cannot cause a huge allocation. An
    // empty string is valid and takes just its 4 length bytes.
    std::string Str(const char* what, uint32_t limit) {
        const uint32_t n = U32(what);
        if (!ok()) return {};
        if (n > limit) {
            Fail(std::string(what) + " claims " + std::to_string(n) + " bytes, more than the " + std::to_string(limit) + " allowed");
            return std::string();
        }
        if (n > Remaining()) {
            Fail(std::string("it ends inside ") + what);
            return std::string();
        }
        std::string s(bytes.substr(at, n));
        at += n;
        return s;
    }
    // A count of records each at least minBytes long: never more than the bytes left can hold.
    uint32_t Count(const char* what, std::size_t minBytes, uint32_t limit) {
        const uint32_t n = U32(what);
        if (!ok()) return 0;
        if (n > limit) {
            Fail(std::string(what) + " claims " + std::to_string(n) + ", more than the " + std::to_string(limit) + " allowed");
            return 0;
        }
        // The product is taken in 64 bits because a 32-bit one could wrap and pass. With 100 bytes
        // left and records of at least 9, a count of 11 (99 bytes) is accepted and 12 (108 bytes)
        // is refused.
        if (static_cast<uint64_t>(n) * minBytes > Remaining())
            {
            Fail(std::string(what) + " claims " + std::to_string(n) + ", more than the file holds");
            return 0;
        }
        return n;
    }

private:
    std::string_view bytes;
    std::size_t at = 0;
};

// Frame fields written only when they changed since the frame before.
enum FrameFlags : uint8_t {
    InputChanged = 1,
    ScreenChanged = 2,
    HasPointer = 4,
    HasLook = 8,
    LookChanged = 16, // the look follows; else it is the last one written
    // The sum of the flags above, 1 + 2 + 4 + 8 + 16. A new flag must be added here too, or Decode
    // rejects frames that carry it.
    KnownFlags = 31
};

void writeScreen(Writer& w, const ReplayFile::Screen& s) {
    w.Vec(s.canvasSize);
    w.I32(s.width);
    w.I32(s.height);
    w.U8(s.fullScreen ? 1 : 0);
}

ReplayFile::Screen readScreen(Reader& r) {
    ReplayFile::Screen s;
    s.canvasSize = r.Vec("the screen size");
    s.width = r.I32("the screen size");
    s.height = r.I32("the screen size");
    s.fullScreen = r.Bool("the full-screen flag");
    // Sizes must be above zero and at most 65536, which is itself allowed. The integer fields are
    // bounded like the canvas size.
    if (r.ok() && (s.canvasSize.x <= 0 || s.canvasSize.y <= 0 || s.width <= 0 || s.height <= 0 || s.width > 1 << 16 ||
                   s.height > 1 << 16 || s.canvasSize.x > 65536.0f || s.canvasSize.y > 65536.0f))
        r.Fail("a screen size is out of range");
    return s;
}

// Layout: the axis floats, one 32-bit word of buttons and mobile flags, one 64-bit word of keys,
// then the mouse position. readInput must walk the same arrays in the same order, since a button's
// bit number is simply its place in this walk.
void writeInput(Writer& w, const engine::Input::Snapshot& s) {
    for (const auto& source : s.axes)
        for (float v : source) w.F32(v);
    uint32_t flags = 0;
    int bit = 0;
    for (const auto& source : s.buttons)
        for (bool b : source) flags |= static_cast<uint32_t>(b) << bit++;
    for (bool b : s.buttonsTapped) flags |= static_cast<uint32_t>(b) << bit++;
    flags |= static_cast<uint32_t>(s.mobileMode) << bit++;
    flags |= static_cast<uint32_t>(s.mobilePinned) << bit++;
    w.U32(flags);
    uint64_t keys = 0;
    for (int k = 0; k < engine::Input::KeyCount; ++k) {
        keys |= static_cast<uint64_t>(s.keys[static_cast<size_t>(k)]) << k;
        // Held keys fill the low half and tapped keys the high half: key 3 uses bit 3 when held
        // and bit 35 when tapped.
        keys |= static_cast<uint64_t>(s.keysTapped[static_cast<size_t>(k)]) << (32 + k);
    }
    w.U64(keys);
    w.Vec(s.mousePosition);
}

engine::Input::Snapshot readInput(Reader& r) {
    engine::Input::Snapshot s;
    for (auto& source : s.axes)
        for (float& v : source) v = r.F32("an input axis");
    const uint32_t flags = r.U32("the input buttons");
    int bit = 0;
    for (auto& source : s.buttons)
        for (bool& b : source) b = (flags >> bit++) & 1u;
    for (bool& b : s.buttonsTapped) b = (flags >> bit++) & 1u;
    s.mobileMode = (flags >> bit++) & 1u;
    s.mobilePinned = (flags >> bit++) & 1u;
    // By now bit equals the number of flags consumed, so anything left above it was not put there
    // by writeInput.
    if (r.ok() && (flags >> bit) != 0) r.Fail("the input buttons hold unknown bits");
    const uint64_t keys = r.U64("the input keys");
    constexpr int n = engine::Input::KeyCount;
    // With more than 32 keys the held and tapped halves of the word would overlap.
    static_assert(n <= 32);
    // Builds n ones in each half; for n = 5 that would be bits 0 to 4 and 32 to 36. The shift is
    // done on a 64-bit one so that n = 32 stays defined.
    const uint64_t known = ((uint64_t{1} << n) - 1) | (((uint64_t{1} << n) - 1) << 32);
    if (r.ok() && (keys & ~known) != 0) r.Fail("the input keys hold unknown bits");
    for (int k = 0; k < n; ++k) {
        s.keys[static_cast<size_t>(k)] = (keys >> k) & 1u;
        s.keysTapped[static_cast<size_t>(k)] = (keys >> (32 + k)) & 1u;
    }
    s.mousePosition = r.Vec("the mouse position");
    return s;
}

// The encoded size of one input: 4 bytes per axis value, 4 for the buttons, 8 for the keys and 8
// for the mouse position. It has to follow any change in writeInput.
constexpr std::size_t SnapshotBytes = 4 * engine::Input::AxisCount * engine::Input::SourceCount + 4 + 8 + 8;
} // namespace

// Compares only with the frame before, not with older entries: inputs A, A, B, A are stored as A,
// B, A with frame indices 0, 0, 1, 2. Encode depends on this, taking a changed index to mean a
// changed value.
void ReplayFile::AddFrame(float dt, uint32_t randomCheck, const engine::Input::Snapshot& input, const Screen& shown,
                          const std::optional<engine::Vec2>& look) {
    Frame f;
    f.dt = dt;
    f.randomCheck = randomCheck;
    f.hasLook = look.has_value();
    f.look = look.value_or(engine::Vec2(0.0f));
    // The empty test must come first, as back() on an empty vector is undefined. It also makes the
    // first frame store an input and a screen, so the size() - 1 below cannot wrap.
    if (frames.empty() || !(inputs[frames.back().input] == input)) inputs.push_back(input);
    if (frames.empty() || !(screens[frames.back().screen] == shown)) screens.push_back(shown);
    f.input = static_cast<uint32_t>(inputs.size() - 1);
    f.screen = static_cast<uint32_t>(screens.size() - 1);
    frames.push_back(f);
}

std::string ReplayFile::Encode() const {
    Writer w;
    w.bytes.append(Magic);
    w.U32(FormatVersion);
    w.U64(0); // the total length, filled in below
    w.Str(gameVersion);
    w.Str(origin);
    w.I64(recordedAtNanoseconds);
    // The flag tells a missing seed from a seed of 0. The number is written either way, which
    // keeps the layout fixed; the preferences below work likewise.
    w.U8(seed ? 1 : 0);
    w.U32(seed.value_or(0));
    w.Str(randomState);
    w.U8(touch ? 1 : 0);
    w.U8(prefs ? 1 : 0);
    w.Str(prefs.value_or(std::string()));
    writeScreen(w, screen);
    w.U32(static_cast<uint32_t>(resolutions.size()));
    for (const Resolution& r : resolutions) {
        w.I32(r.width);
        w.I32(r.height);
        w.I32(r.refreshRate);
    }
    w.U32(static_cast<uint32_t>(clockReads.size()));
    for (const ClockRead& c : clockReads) {
        w.U8(static_cast<uint8_t>(c.kind));
        w.I64(c.value);
    }
    w.U32(static_cast<uint32_t>(lines.size()));
    for (const Line& l : lines) {
        w.U32(l.beforeFrame);
        w.U8(l.ok ? 1 : 0);
        w.Str(l.text);
    }
    w.U32(static_cast<uint32_t>(frames.size()));
    std::size_t pointer = 0;
    std::optional<engine::Vec2> lastLook;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        // Counts the run of pointer events belonging to frame i. The cursor only moves forward, so
        // pointers must be sorted by frame: for events of frames 0, 0, 2 the counts are 2, 0, 1.
        std::size_t events = 0;
        while (pointer + events < pointers.size() && pointers[pointer + events].frame == i) ++events;
        uint8_t flags = 0;
        if (i == 0 || f.input != frames[i - 1].input) flags |= InputChanged;
        if (i == 0 || f.screen != frames[i - 1].screen) flags |= ScreenChanged;
        if (events) flags |= HasPointer;
        if (f.hasLook) {
            flags |= HasLook;
            // Compares bits and not values, so a change from 0.0 to -0.0 is still written. The
            // look is compared with the last one written, even when frames without a look lie
            // between.
            if (!lastLook || std::bit_cast<uint64_t>(*lastLook) != std::bit_cast<uint64_t>(f.look)) flags |= LookChanged;
        }
        w.U8(flags);
        w.F32(f.dt);
        w.U32(f.randomCheck);
        if (flags & InputChanged) writeInput(w, inputs[f.input]);
        if (flags & ScreenChanged) writeScreen(w, screens[f.screen]);
        if (flags & LookChanged) {
            w.Vec(f.look);
            lastLook = f.look;
        }
        if (flags & HasPointer) {
            w.U32(static_cast<uint32_t>(events));
            for (; events > 0; --events, ++pointer) {
                w.U8(static_cast<uint8_t>(pointers[pointer].phase));
                w.Vec(pointers[pointer].position);
            }
        }
    }
    w.U8(killed ? 1 : 0);
    w.Str(endState);
    // The length covers the whole file including the checksum still to come. It is patched in
    // before hashing, so the checksum protects the header as well.
    const uint64_t total = w.bytes.size() + ChecksumBytes;
    for (int i = 0; i < 8; ++i) w.bytes[Magic.size() + 4 + static_cast<size_t>(i)] = static_cast<char>(total >> (8 * i));
    // The hash is computed before U64 appends anything, so it covers exactly the bytes ahead of
    // the checksum.
    w.U64(fnv1a(w.bytes));
    // bytes is a member of a local object, so without the move it would be copied on return.
    return std::move(w.bytes);
}

// Parses into a separate object and hands it over only at the end; on failure out is left freshly
// constructed. The messages start with a verb because Load puts the file's name in front.
bool ReplayFile::Decode(std::string_view bytes, ReplayFile& out, std::string& error) {
    out = ReplayFile();
    if (bytes.size() < Magic.size() || bytes.substr(0, Magic.size()) != Magic) {
        error = "is not a Skycrew replay (it does not start with the replay header)";
        return false;
    }
    if (bytes.size() < HeaderBytes) {
        error = "is truncated: it ends inside its header";
        return false;
    }
    Reader head(bytes.substr(Magic.size()));
    const uint32_t format = head.U32("the header");
    const uint64_t total = head.U64("the header");
    // Tested before the length and the checksum, so a file of another format is reported as such
    // and not as damaged.
    if (format != FormatVersion) {
        error = "is in replay format " + std::to_string(format) + "; this Skycrew (" + game::GameVersion +
                ") reads format " + std::to_string(FormatVersion) + " only";
        return false;
    }
    // The lower bound also keeps the subtractions of ChecksumBytes below from wrapping.
    if (total < HeaderBytes + ChecksumBytes || total > MaxFileBytes) {
        error = "is damaged: its header gives an impossible length (" + std::to_string(total) + " bytes)";
        return false;
    }
    if (bytes.size() < total) {
        error = "is truncated: it holds " + std::to_string(bytes.size()) + " of its " + std::to_string(total) + " bytes";
        return false;
    }
    if (bytes.size() > total) {
        error = "is damaged: " + std::to_string(bytes.size() - total) + " bytes follow its end";
        return false;
    }
    const std::string_view body = bytes.substr(0, total - ChecksumBytes);
    Reader tail(bytes.substr(total - ChecksumBytes));
    if (tail.U64("the checksum") != fnv1a(body)) {
        error = "is damaged: its checksum does not match its contents";
        return false;
    }

    // The body leaves out header and checksum, so a complete parse ends with nothing remaining,
    // which is tested after the end state.
    Reader r(body.substr(HeaderBytes));
    ReplayFile f;
    f.gameVersion = r.Str("the game version", 256);
    // Checked as soon as it is read, since the remaining fields are of no use to a different game
    // version.
    if (r.ok() && f.gameVersion != game::GameVersion) {
        error = "was recorded by Skycrew " + f.gameVersion + "; this is Skycrew " + game::GameVersion +
                ", and a replay plays only in the version that recorded it";
        return false;
    }
    f.origin = r.Str("the origin", 4096);
    f.recordedAtNanoseconds = r.I64("the recording date");
    const bool hasSeed = r.Bool("the seed flag");
    const uint32_t seed = r.U32("the seed");
    if (hasSeed) f.seed = seed;
    f.randomState = r.Str("the generator state", 64 * 1024);
    f.touch = r.Bool("the touch flag");
    const bool hasPrefs = r.Bool("the preferences flag");
    std::string prefs = r.Str("the stored preferences", 16u * 1024u * 1024u);
    if (hasPrefs) f.prefs = std::move(prefs);
    f.screen = readScreen(r);
    const uint32_t resolutions = r.Count("the resolution count", 12, 4096);
    for (uint32_t i = 0; r.ok() && i < resolutions; ++i) {
        Resolution res;
        res.width = r.I32("a resolution");
        res.height = r.I32("a resolution");
        res.refreshRate = r.I32("a resolution");
        f.resolutions.push_back(res);
    }
    const uint32_t clocks = r.Count("the clock reading count", 9, MaxFrames);
    // Reserving is bounded because Count has already held the number against both the limit and
    // the bytes left, and returns 0 on failure.
    f.clockReads.reserve(clocks);
    for (uint32_t i = 0; r.ok() && i < clocks; ++i) {
        ClockRead c;
        const uint8_t kind = r.U8("a clock reading");
        if (r.ok() && kind > static_cast<uint8_t>(ClockKind::UtcOffset)) r.Fail("a clock reading is of an unknown kind");
        c.kind = static_cast<ClockKind>(kind);
        c.value = r.I64("a clock reading");
        f.clockReads.push_back(c);
    }
    const uint32_t lines = r.Count("the script line count", 9, MaxFrames);
    f.lines.reserve(lines);
    for (uint32_t i = 0; r.ok() && i < lines; ++i) {
        Line l;
        l.beforeFrame = r.U32("a script line");
        l.ok = r.Bool("a script line's result");
        l.text = r.Str("a script line", MaxTextBytes);
        // Equal numbers are allowed, so several lines can precede the same frame; only a step
        // backwards is an error.
        if (r.ok() && !f.lines.empty() && l.beforeFrame < f.lines.back().beforeFrame)
            r.Fail("the script lines are out of order");
        f.lines.push_back(std::move(l));
    }
    const uint32_t frames = r.Count("the frame count", 9, MaxFrames);
    f.frames.reserve(frames);
    std::optional<engine::Vec2> lastLook;
    for (uint32_t i = 0; r.ok() && i < frames; ++i) {
        Frame fr;
        const uint8_t flags = r.U8("a frame");
        if (r.ok() && (flags & ~KnownFlags) != 0) r.Fail("frame " + std::to_string(i) + " holds unknown fields");
        // Later frames may reuse the previous input and screen, but the first has none to reuse.
        // Without this test size() - 1 below could wrap on an empty table.
        if (r.ok() && i == 0 && (flags & (InputChanged | ScreenChanged)) != (InputChanged | ScreenChanged))
            r.Fail("the first frame lacks its input or its screen");
        fr.dt = r.F32("a frame time");
        if (r.ok() && fr.dt < 0.0f) r.Fail("frame " + std::to_string(i) + " has a negative frame time");
        fr.randomCheck = r.U32("a frame");
        if (flags & InputChanged) {
            if (r.ok() && r.Remaining() < SnapshotBytes) r.Fail("it ends inside frame " + std::to_string(i));
            if (r.ok()) f.inputs.push_back(readInput(r));
        }
        if (flags & ScreenChanged) {
            const Screen shown = readScreen(r);
            if (r.ok()) f.screens.push_back(shown);
        }
        // Three looks A, A, B arrive with both look flags, then HasLook alone, then both again.
        // The tests refuse a change without a look, and a look before a first one was given.
        if (r.ok() && (flags & LookChanged) && !(flags & HasLook)) r.Fail("frame " + std::to_string(i) + " changes a look it does not have");
        if (r.ok() && (flags & LookChanged)) lastLook = r.Vec("a look direction");
        if (r.ok() && (flags & HasLook) && !lastLook) r.Fail("frame " + std::to_string(i) + " has a look that was never given");
        // Leaves before lastLook is dereferenced and the table indices are taken, since both rely
        // on the reads above having succeeded.
        if (!r.ok()) break;
        if (flags & HasLook) {
            fr.hasLook = true;
            fr.look = *lastLook;
        }
        fr.input = static_cast<uint32_t>(f.inputs.size() - 1);
        fr.screen = static_cast<uint32_t>(f.screens.size() - 1);
        if (flags & HasPointer) {
            const uint32_t n = r.Count("a frame's pointer event count", 9, 1u << 20);
            // Encode sets HasPointer only when there are events, so a zero count marks a malformed
            // frame.
            if (r.ok() && n == 0) r.Fail("frame " + std::to_string(i) + " announces pointer events but has none");
            for (uint32_t k = 0; r.ok() && k < n; ++k) {
                Pointer p;
                p.frame = i;
                const uint8_t phase = r.U8("a pointer event");
                if (r.ok() && phase > static_cast<uint8_t>(engine::UiEvents::PointerPhase::Up))
                    r.Fail("a pointer event is of an unknown kind");
                p.phase = static_cast<engine::UiEvents::PointerPhase>(phase);
                p.position = r.Vec("a pointer event");
                f.pointers.push_back(p);
            }
        }
        f.frames.push_back(fr);
    }
    // A line numbered exactly frames.size() is valid and belongs after the last frame: with 100
    // frames, 100 passes and 101 fails. This can be judged only once the frames are read.
    if (r.ok() && !f.lines.empty() && f.lines.back().beforeFrame > f.frames.size())
        r.Fail("a script line comes after the last frame");
    f.killed = r.Bool("the end flag");
    f.endState = r.Str("the end state", MaxTextBytes);
    if (r.ok() && r.Remaining() != 0) r.Fail(std::to_string(r.Remaining()) + " unread bytes follow the end state");
    if (!r.ok()) {
        error = "is damaged: " + r.error;
        return false;
    }
    out = std::move(f);
    return true;
}

// Writes a temporary file, syncs it and renames it over the target, so a failure before the rename
// leaves an earlier recording untouched.
bool ReplayFile::Save(const std::filesystem::path& path, std::string& error) const {
    const std::string bytes = Encode();
    const std::string name = path.string();
    // The rename would put the recording in place of whatever is there: only a file is replaced,
    // never a device, a folder or a pipe.
    if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "the replay could not be written to " + name + ": it is not a regular file";
        return false;
    }
    // The temporary file sits in the target's folder because rename cannot cross file systems. The
    // process id keeps two running programs from sharing one name.
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "the replay could not be written to " + name + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is repeated, and a short one continues from done. A return of 0 is
        // treated as an I/O error below, as retrying it could loop forever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // fsync gives EINVAL where the file does not support syncing, which is no reason to drop the
    // recording.
    if (!failure && ::fsync(fd) != 0 && errno != EINVAL) failure = errno;
    // The descriptor is closed after an earlier failure too, but the first error is the one kept
    // for the message.
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(temp.c_str());
        error = "the replay could not be written to " + name + ": " + std::strerror(failure);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    std::filesystem::path dir = path.parent_path();
    // A bare file name has an empty parent path, which open would reject.
    if (dir.empty()) dir = ".";
    // Failing to open or sync the folder does not change the result, as the finished file already
    // has its final name.
    if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

// Joins the name to Decode's wording, giving for example "replay run.bin is truncated: it ends
// inside its header". The read is capped at MaxFileBytes, the same limit Decode applies to the
// stored length.
bool ReplayFile::Load(const std::filesystem::path& path, ReplayFile& out, std::string& error) {
    const std::string name = path.string();
    engine::RegularFile::Result file = engine::RegularFile::Read(path, MaxFileBytes);
    if (!file.ok()) {
        error = "replay " + name + (file.status == engine::RegularFile::Status::Missing ? " cannot be read: " : " ") + file.error;
        return false;
    }
    std::string why;
    if (!Decode(file.text, out, why)) {
        error = "replay " + name + " " + why;
        return false;
    }
    return true;
}

} // namespace app
