#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The published version document: one JSON object of four texts; a missing member reads empty.
struct RemoteData {
    std::string VERSION;
    std::string VERSIONIOS;
    std::string GOOGLEPLAYLINK;
    std::string APPLELINK;

    // None when the body is not a JSON object (or is over the size limit).
    static std::optional<RemoteData> Parse(std::string_view body);
};

} // namespace game
