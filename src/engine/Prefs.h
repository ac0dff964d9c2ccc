#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Stored preferences: int, float and string values by key, kept in one JSON file. They outlive
// scene reloads; Save writes the file atomically (temporary file, then rename). A file that
// cannot be read is moved aside and the game starts from defaults.
class Prefs {
public:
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
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file now. Returns false (and logs) when it could not be written.
    static bool Save();

private:
    using Value = std::variant<int, float, std::string>;
    static std::map<std::string, Value, std::less<>>& Values();
    static void Load();
};

} // namespace engine
