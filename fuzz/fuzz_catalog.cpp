// The item catalog and its group files are authored text: whatever they hold, reading them must
// report problems and keep going, and the catalog read must answer its queries.
#include "game/cabin/FlightItemCatalog.h"
#include "game/cabin/FlightItemCatalogFile.h"
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<game::FlightItemCatalogFile::Problem> problems;
    // As a group file.
    if (auto group = game::FlightItemCatalogFile::ParseGroup(text, "items/fuzz.json", problems))
        if (group->entries)
            for (const auto& e : *group->entries)
                if (e && e->valueMin > e->valueMax) __builtin_trap();
    // As the catalog file, every group file it names being the same text.
    auto source = [&](std::string_view) { return std::optional<std::string>(text); };
    if (auto catalog = game::FlightItemCatalogFile::Parse(text, "items/FlightItemCatalog.json", source, problems)) {
        for (const game::FlightItemCatalog::Entry* e : catalog->Entries()) {
            const game::FlightItemCatalog::Entry* found = catalog->Find(e->itemName);
            if (!found || found->itemName != e->itemName) __builtin_trap();
            game::FlightItemCatalog::HasUsableVariants(e);
        }
        catalog->Find("");
    }
    for (const auto& p : problems)
        if (p.file.empty() || p.message.empty()) __builtin_trap();
    return 0;
}
