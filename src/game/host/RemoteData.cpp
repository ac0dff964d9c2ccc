/*
 * Reads the version document into four texts; a member without a text becomes empty, so callers
 * have to test for an empty version or link themselves.
 */
#include "game/host/RemoteData.h"
#include "engine/DataNode.h"

namespace game {

std::optional<RemoteData> RemoteData::Parse(std::string_view body) {
    std::string error;
    auto doc = engine::DataNode::Parse(body, error, 64 * 1024, 8);
    if (!doc || doc->kind() != engine::DataNode::Kind::Object) return std::nullopt;
    auto text = [&](const char* key) { return (*doc)[key].String().value_or(""); };
    return RemoteData{text("VERSION"), text("VERSIONIOS"), text("GOOGLEPLAYLINK"), text("APPLELINK")};
}

} // namespace game
