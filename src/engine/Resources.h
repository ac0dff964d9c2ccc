#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Packaged resources read by path from the assets folder ("FlightItemCatalog", "My/lang").
class Resources {
public:
    // The assets folder: $SKYCREW_ASSETS, else assets/ beside the program, else the source tree's.
    static std::filesystem::path Root();
    static void SetRoot(const std::filesystem::path& root);
    // Text of path, path.json or path.txt under the root; none when missing or outside it.
    static std::optional<std::string> LoadText(std::string_view path);
    // File path of a binary resource (sounds, fonts), if it exists.
    static std::optional<std::filesystem::path> Locate(std::string_view path);
};

} // namespace engine
