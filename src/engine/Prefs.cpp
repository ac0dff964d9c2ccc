/*
 * Holds typed settings in a map in memory and stores them as JSON. Open selects the folder, resets
 * the state and loads; after that the getters and setters touch only the map, and changes reach
 * the disk when Save, or the end of the outermost Batch, calls Write. A file that loads badly is
 * moved aside or copied first, and if neither works, Write refuses until Open or
 * CloseWithoutSaving resets the state. Write replaces the file through a temporary one, so a
 * failed save leaves the old contents in place.
 */
#include "engine/Prefs.h"
#include "engine/Log.h"
#include "engine/RegularFile.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFileName = "prefs.json";
// Malformed entries named one by one in the log before the rest are only counted.
constexpr int kEntriesNamed = 5;

// State shared by loading, batching and saving. An empty path means no file is open, and Write
// then succeeds without doing anything. Open leaves batchDepth alone, because a Batch that is
// still alive will count itself down later.
struct Store {
    fs::path path;
    int batchDepth = 0;
    bool savePending = false;
    // The file on disk could not be read whole and no copy of it could be made: it is the only
    // copy of what it holds, so it is never written over.
    bool keepOriginal = false;
};

Store& store() {
    static Store s;
    return s;
}

std::string ErrnoText(int e) { return std::strerror(e); }

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one (overlong
// forms, surrogates and code points beyond U+10FFFF included).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    size_t len = 0;
    // Bounds for the second byte only; some lead bytes narrow them below, and later bytes use the
    // full 0x80 to 0xBF.
    unsigned char lo = 0x80, hi = 0xBF;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only encode characters that fit in
    // one byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        // After 0xE0 a smaller second byte would be an overlong form.
        if (b0 == 0xE0) lo = 0xA0;
        // After 0xED a larger second byte would encode a surrogate, U+D800 to U+DFFF.
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;
        // F4 8F BF BF is U+10FFFF, the last code point.
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, which also keeps the loop below
    // inside the text.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    }
    return len;
}

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8SequenceLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// The text with every byte that does not belong to valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view s, bool& replaced) {
    std::string out;
    out.reserve(s.size());
    replaced = false;
    for (size_t i = 0; i < s.size();) {
        if (size_t n = Utf8SequenceLength(s, i)) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            replaced = true;
            // Moves on by a single byte, so the bytes E2 82 followed by "A" give two replacement
            // marks and then the "A".
            ++i;
        }
    }
    return out;
}

int ClampToInt(double d) {
    // Clamped while still a double, since converting an out-of-range double to int is undefined.
    // Both int limits are exact as doubles. NaN must be ruled out by the caller, as StoredInt
    // does.
    return static_cast<int>(std::clamp(d, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Every stored integer is clamped into the int range the same way, however it is written:
// as an unsigned, a signed or a whole number beyond 64 bits.
std::optional<int> StoredInt(const json& v) {
    // Tested before the signed case because is_number_integer is also true for unsigned numbers. A
    // stored 3000000000 becomes 2147483647.
    if (v.is_number_unsigned()) return static_cast<int>(std::min<uint64_t>(v.get<uint64_t>(), INT32_MAX));
    if (v.is_number_integer()) return static_cast<int>(std::clamp<int64_t>(v.get<int64_t>(), INT32_MIN, INT32_MAX));
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // A whole number written as 2.0 is accepted as 2, while 2.5 is refused.
        if (std::isnan(d) || std::trunc(d) != d) return std::nullopt;
        return ClampToInt(d);
    }
    return std::nullopt;
}

std::optional<float> StoredFloat(const json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        constexpr double kMax = std::numeric_limits<float>::max();
        // Beyond the float range reads as infinite, which GetFloat answers with the default.
        if (d > kMax) return std::numeric_limits<float>::infinity();
        if (d < -kMax) return -std::numeric_limits<float>::infinity();
        return static_cast<float>(d);
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // The three texts that Write uses for floats JSON has no number for.
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

// Flushes a folder's entries, so that a rename into it survives a power cut.
bool SyncFolder(const fs::path& dir, std::string& why) {
    // A path without a folder part has an empty parent, which stands for the current directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = ErrnoText(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    // errno is read before close, which may change it.
    if (!ok) why = ErrnoText(errno);
    ::close(fd);
    return ok;
}

// "prefs.json.bad-<seconds>", with "-2", "-3" ... when that name is taken.
fs::path AsideName(const fs::path& path, int attempt) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    fs::path aside = path;
    aside += ".bad-" + std::to_string(stamp);
    if (attempt > 0) aside += "-" + std::to_string(attempt + 1);
    return aside;
}

constexpr int kAsideAttempts = 1000;

// Renames the file to a name no other kept copy has. Returns the new name, or empty with why.
fs::path MoveAside(const fs::path& path, std::string& why) {
    for (int attempt = 0; attempt < kAsideAttempts; ++attempt) {
        const fs::path aside = AsideName(path, attempt);
        // RENAME_NOREPLACE makes a taken name fail with EEXIST instead of overwriting an earlier
        // kept copy; the loop then tries the next name.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without no-replace renames: a hard link fails on a taken name too.
            if (::link(path.c_str(), aside.c_str()) == 0) {
                ::unlink(path.c_str());
                return aside;
            }
            if (errno == EEXIST) continue;
        }
        why = ErrnoText(errno);
        return {};
    }
    why = "every name for a copy is taken";
    return {};
}

// Writes a copy of the text beside the file under a name no other kept copy has.
fs::path KeepCopy(const fs::path& path, const std::string& text, std::string& why) {
    for (int attempt = 0; attempt < kAsideAttempts; ++attempt) {
        const fs::path aside = AsideName(path, attempt);
        // O_EXCL checks and creates the name in one step, so an existing copy is never opened or
        // truncated.
        const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            why = ErrnoText(errno);
            return {};
        }
        size_t written = 0;
        bool ok = true;
        while (ok && written < text.size()) {
            // write may accept only part of the text, so the loop goes on from where it stopped;
            // an interrupted call is simply repeated.
            const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok = false;
            else written += static_cast<size_t>(n);
        }
        if (!ok || ::fsync(fd) != 0) ok = false;
        if (!ok) why = ErrnoText(errno);
        // A close error counts only if nothing failed before it, so that why keeps the first
        // cause.
        if (::close(fd) != 0 && ok) {
            ok = false;
            why = ErrnoText(errno);
        }
        // A partial copy is removed, so that an aside file left by this function holds the whole
        // text.
        if (!ok) {
            ::unlink(aside.c_str());
            return {};
        }
        return aside;
    }
    why = "every name for a copy is taken";
    return {};
}

} // namespace

// The transparent comparator lets find take a string_view without building a string for each
// look-up.
std::map<std::string, Prefs::Value, std::less<>>& Prefs::Values() {
    static std::map<std::string, Value, std::less<>> values;
    return values;
}

fs::path Prefs::DefaultDirectory() {
    // A variable that is set but empty counts as unset, and the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "skycrew";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/skycrew";
    return fs::temp_directory_path() / "skycrew";
}

fs::path Prefs::FilePath() { return store().path; }

// The map is emptied and the path set before Load, which adds to the map and reads the path from
// the store. A folder that cannot be created is not reported here; if it is still missing at the
// next save, Write fails and logs it.
void Prefs::Open(const fs::path& dir) {
    Values().clear();
    std::error_code ec;
    fs::create_directories(dir, ec);
    store().path = dir / kFileName;
    store().savePending = false;
    store().keepOriginal = false;
    Load();
}

// Drops unsaved changes. With the path empty, a later Save returns true and writes nothing.
void Prefs::CloseWithoutSaving() {
    Values().clear();
    store().path.clear();
    store().savePending = false;
    store().keepOriginal = false;
}

void Prefs::Load() {
    const fs::path& path = store().path;
    const std::string name = path.string();
    RegularFile::Result file = RegularFile::Read(path, MaxFileBytes);
    // No file is the normal first start: the map stays empty and nothing is logged.
    if (file.status == RegularFile::Status::Missing) return;

    std::string problem;
    json doc;
    if (!file.ok()) {
        const bool aboutTheFile = file.status == RegularFile::Status::NotRegular || file.status == RegularFile::Status::TooLarge;
        problem = (aboutTheFile ? "it " : "") + file.error;
    } else {
        // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
        doc = json::parse(file.text, nullptr, false);
        if (doc.is_discarded()) problem = "it is not valid JSON";
        else if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object())
            problem = "it has no \"values\" object";
    }
    if (!problem.empty()) {
        Values().clear();
        std::string why;
        // The damaged file has to leave its name, because the next Write would replace it there.
        const fs::path aside = MoveAside(path, why);
        if (!aside.empty()) {
            Log::Warning("Stored preferences " + name + " could not be read (" + problem +
                         "); starting from defaults. The file was moved aside as " + aside.filename().string());
        } else {
            store().keepOriginal = true;
            Log::Warning("Stored preferences " + name + " could not be read (" + problem +
                         "); starting from defaults. The file could not be moved aside (" + why +
                         "), so it is left as it is and will not be written over");
        }
        return;
    }

    // Each entry is judged on its own, so one bad entry does not cost the others. The tag decides
    // the type: "i" with 2.5 is skipped, while "f" with 3 loads as the float 3.
    int bad = 0;
    for (const auto& [key, entry] : doc["values"].items()) {
        const char* why = nullptr;
        std::optional<Value> value;
        if (!entry.is_object()) why = "it is not an object";
        else if (!entry.contains("t") || !entry["t"].is_string()) why = "its type tag is missing or not text";
        else if (!entry.contains("v")) why = "it has no value";
        else {
            const auto& type = entry["t"].get_ref<const std::string&>();
            const json& v = entry["v"];
            if (type == "i") {
                if (auto i = StoredInt(v)) value = *i;
                else why = "its value is not a whole number";
            } else if (type == "f") {
                if (auto f = StoredFloat(v)) value = *f;
                else why = "its value is not a number";
            } else if (type == "s") {
                if (v.is_string()) value = v.get<std::string>();
                else why = "its value is not text";
            } else {
                why = "its type tag is unknown";
            }
        }
        if (value) {
            Values()[key] = std::move(*value);
            continue;
        }
        if (++bad <= kEntriesNamed) Log::Warning("Stored preference \"" + key + "\" skipped: " + why);
    }
    if (bad == 0) return;

    std::string why;
    // The next save writes only the entries that were kept, so this copy is where the skipped ones
    // survive. The original stays under its own name, and its good entries load again next time.
    const fs::path copy = KeepCopy(path, file.text, why);
    std::string message = "Stored preferences " + name + ": " + std::to_string(bad) + " malformed " +
                          (bad == 1 ? "entry" : "entries") + " skipped, " + std::to_string(Values().size()) + " kept. ";
    if (!copy.empty()) {
        message += "A copy of the file as read was kept as " + copy.filename().string();
    } else {
        store().keepOriginal = true;
        message += "No copy of the file could be kept (" + why + "), so it is left as it is and will not be written over";
    }
    Log::Warning(message);
}

Prefs::Batch::Batch() { ++store().batchDepth; }

// The result is dropped here; a caller that needs to know whether the save worked calls Commit
// itself.
Prefs::Batch::~Batch() { Commit(); }

// Ends the batch once; the destructor's call after an explicit Commit finds open false and does
// nothing. With two nested batches and a Save in the inner one, the inner Commit lowers the depth
// to 1 and returns true, and the outer one writes. So true can also mean that nothing was due or
// that the write is still to come.
bool Prefs::Batch::Commit() {
    if (!open) return true;
    open = false;
    Store& s = store();
    if (--s.batchDepth > 0 || !s.savePending) return true;
    s.savePending = false;
    return Write();
}

bool Prefs::Save() {
    // Inside a batch the request is only noted, and several of them end in a single write.
    if (store().batchDepth > 0) {
        store().savePending = true;
        return true;
    }
    return Write();
}

bool Prefs::Write() {
    const fs::path& path = store().path;
    if (path.empty()) return true;
    if (store().keepOriginal) {
        Log::Warning("Stored preferences are not saved: " + path.string() +
                     " could not be read and no copy of it could be kept, so it is not written over");
        return false;
    }
    json values = json::object();
    for (const auto& [key, v] : Values()) {
        // The type tag keeps an int 3 and a float 3 apart when the file is read back.
        if (auto* i = std::get_if<int>(&v)) values[key] = {{"t", "i"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&v)) {
            // The JSON library would write NaN and infinities as null, which StoredFloat refuses,
            // so they are stored as text.
            if (std::isfinite(*f)) values[key] = {{"t", "f"}, {"v", *f}};
            else values[key] = {{"t", "f"}, {"v", std::isnan(*f) ? "nan" : (*f > 0 ? "inf" : "-inf")}};
        } else values[key] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
    }
    // Values are valid UTF-8 already; a key that is not is written with U+FFFD for its bad bytes.
    const std::string text =
        json{{"version", 1}, {"values", values}}.dump(1, ' ', false, json::error_handler_t::replace);

    // The temporary file sits in the same folder because rename replaces a file in one step only
    // within a single file system.
    fs::path tmp = path;
    tmp += ".tmp";
    // The error number is passed in as an argument, so it is read before the unlink inside can
    // change errno.
    auto fail = [&](const std::string& what, int e) {
        ::unlink(tmp.c_str());
        Log::Warning("Stored preferences could not be saved to " + path.string() + ": " + what + " (" + ErrnoText(e) + ")");
        return false;
    };
    // A leftover temporary file (or a link planted in its place) is removed, never followed.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return fail("the old temporary file could not be removed", errno);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Saved first, since building the message may change errno. There is no file of this call
        // to remove yet, so fail is not used.
        const int e = errno;
        Log::Warning("Stored preferences could not be saved: " + tmp.string() + " could not be created (" + ErrnoText(e) + ")");
        return false;
    }
    size_t written = 0;
    int error = 0;
    while (error == 0 && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        else if (n == 0) error = EIO;
        else written += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the real name
    // pointing at an incomplete file.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // close can report a write error that came late, but an earlier error is kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return fail("the temporary file could not be written", error);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("the temporary file could not be renamed", errno);
    std::string why;
    // The new file is already in place here, so a failed flush only warns and the save still
    // counts as done.
    if (!SyncFolder(path.parent_path(), why))
        Log::Warning("Stored preferences were saved to " + path.string() + " but its folder could not be flushed (" + why + ")");
    return true;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    // There is no conversion between types: a key stored with SetFloat answers the default here.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    // NaN and infinities stay in the map and are saved again, but readers get the default.
    if (auto* f = std::get_if<float>(&it->second)) return std::isfinite(*f) ? *f : defaultValue;
    return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return std::string(defaultValue);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}

// Replaces whatever was stored under the key, even a value of another type. The change stays in
// memory until a save.
void Prefs::SetInt(std::string_view key, int value) { Values()[std::string(key)] = value; }
void Prefs::SetFloat(std::string_view key, float value) { Values()[std::string(key)] = value; }

void Prefs::SetString(std::string_view key, std::string_view value) {
    // Valid text over a stored text of that key (a record stored again and again) is copied into
    // the stored one's room.
    if (auto it = Values().find(key); it != Values().end() && std::holds_alternative<std::string>(it->second) &&
                                      IsValidUtf8(value)) {
        std::get<std::string>(it->second).assign(value);
        return;
    }
    // Text is repaired on the way in, which keeps the stored strings valid as Write expects. The
    // key is stored as given and repaired only for the log line.
    bool replaced = false;
    std::string text = ValidUtf8(value, replaced);
    if (replaced)
        Log::Warning("Stored preference \"" + ValidUtf8(key, replaced) + "\": text that is not UTF-8 is stored with U+FFFD for its bad bytes");
    Values()[std::string(key)] = std::move(text);
}

// True for a value of any type, so a getter of another type may still answer its default.
bool Prefs::HasKey(std::string_view key) { return Values().find(key) != Values().end(); }
void Prefs::DeleteKey(std::string_view key) {
    // Looked up first because erase by key would need a std::string, while find accepts the
    // string_view.
    auto it = Values().find(key);
    if (it != Values().end()) Values().erase(it);
}
// Empties only the map; the file keeps its values until the next successful save.
void Prefs::DeleteAll() { Values().clear(); }

} // namespace engine
