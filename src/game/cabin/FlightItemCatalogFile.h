#pragma once
#include "game/cabin/FlightItemCatalog.h"
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Reads the item catalog from its authored files: the catalog file names its three group files
// (food, collectibles, props), each a list of entries. A file that does not parse, or an entry
// that breaks the format, is reported with the file and the entry named and left out; reading
// never throws.
class FlightItemCatalogFile {
public:
    static constexpr int FormatVersion = 1;
    // Resource folder of the catalog and its groups.
    static constexpr const char* Folder = "items/";

    // Text of a group file by its path as the catalog names it (relative to the catalog's folder,
    // without ".json"), or none when it is missing.
    using TextSource = std::function<std::optional<std::string>(std::string_view path)>;

    struct Problem {
        std::string file;
        std::string message;
        // Errors leave something out; warnings keep it.
        bool error = true;
    };

    // Parses a catalog whose group files come from source; null when the catalog file itself is
    // unusable. Every problem found is appended to problems.
    static std::shared_ptr<FlightItemCatalog> Parse(std::string_view catalogText, std::string_view catalogFile,
                                                    const TextSource& source, std::vector<Problem>& problems);
    // Parses one group file; null when the file is unusable.
    static std::shared_ptr<FlightItemCatalog::Group> ParseGroup(std::string_view text, std::string_view file,
                                                                std::vector<Problem>& problems);
    // Loads "items/FlightItemCatalog" from the game's resources and logs every problem; null when
    // the resource is missing or unusable.
    static std::shared_ptr<FlightItemCatalog> Load();
};

} // namespace game
