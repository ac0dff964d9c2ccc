#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Stored preferences: int, float and string values by key, kept in one JSON file. They outlive
// scene reloads; Save writes the file atomically (temporary file, then rename, then the folder is
// flushed). A file that cannot be read is moved aside and the game starts from defaults; a
// malformed entry is skipped and the others are kept.
class Prefs {
public:
    // Files larger than this are not read.
    static constexpr std::size_t MaxFileBytes = 16u * 1024u * 1024u;

    // Gathers every Save asked for while it is open into one write when the outermost batch
    // ends, so all keys of one change (a price and what it bought) reach the disk together.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch now; when it was the outermost one and a Save was asked for, writes the
        // file. Returns false when that write failed. Later calls do nothing and return true.
        bool Commit();

    private:
        bool open = true;
    };

    // Opens the store in dir (created when missing). Without a call the store is memory only.
    static void Open(const std::filesystem::path& dir);
    // The default folder: $XDG_DATA_HOME/skycrew, else ~/.local/share/skycrew.
    static std::filesystem::path DefaultDirectory();
    static std::filesystem::path FilePath();
    static void CloseWithoutSaving();

    static int GetInt(std::string_view key, int defaultValue = 0);
    // A stored value that is not finite reads as the default.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    // Text that is not valid UTF-8 is stored with each bad byte replaced by U+FFFD (and logged).
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file now, or at the end of the open batch. Returns false (and logs) when it
    // could not be written.
    static bool Save();

private:
    using Value = std::variant<int, float, std::string>;
    static std::map<std::string, Value, std::less<>>& Values();
    static void Load();
    static bool Write();
};

} // namespace engine
