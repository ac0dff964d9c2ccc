#include "game/cabin/FlightLoot.h"
#include "game/cabin/FlightItemCatalogFile.h"
#include <algorithm>
#include <cstdint>

namespace game {

namespace {

struct State {
    std::shared_ptr<FlightItemCatalog> catalog;
    // Loading was tried: a missing catalog is not read again on every query.
    bool loaded = false;
    // Never emptied: one record per name for the life of the process.
    std::unordered_map<std::string, std::unique_ptr<FlightItem>> descriptors;
    std::vector<FlightItem*> items;
};

State& S() {
    static State state;
    return state;
}

} // namespace

FlightItemCatalog* FlightLoot::Catalog() {
    State& s = S();
    if (!s.catalog && !s.loaded) {
        s.loaded = true;
        s.catalog = FlightItemCatalogFile::Load();
    }
    return s.catalog.get();
}

void FlightLoot::SetCatalog(std::shared_ptr<FlightItemCatalog> catalog) {
    State& s = S();
    s.catalog = std::move(catalog);
    s.loaded = s.catalog != nullptr;
}

void FlightLoot::Refresh() {
    State& s = S();
    s.items.clear();
    FlightItemCatalog* catalog = Catalog();
    if (!catalog) return;
    catalog->ForEachEntry([&](const FlightItemCatalog::Entry& e, const FlightItemCatalog::Group& group) {
        if (e.itemName.empty()) return;
        // A name used again (in the same or a later group) resolves to its first entry only, so
        // the list, the weights and the availability test all agree with Find.
        if (catalog->Find(e.itemName) != &e) return;
        if (!FlightItemCatalog::HasUsableVariants(&e)) return;
        auto& slot = s.descriptors[e.itemName];
        if (!slot) {
            slot = std::make_unique<FlightItem>();
            slot->Name = e.itemName;
        }
        slot->Kind = group.kind;
        slot->FoodType = e.foodType;
        slot->ValueMin = e.valueMin;
        slot->ValueMax = e.valueMax;
        slot->Weights = e.routeWeights;
        s.items.push_back(slot.get());
    });
}

const std::vector<FlightItem*>& FlightLoot::Items() {
    Refresh();
    return S().items;
}

bool FlightLoot::IsAvailable(const FlightItem* item) {
    FlightItemCatalog* catalog = Catalog();
    return item && catalog && catalog->CanSpawn(item->Name);
}

int FlightLoot::Weight(const FlightItem* item, int route) {
    FlightItemCatalog* catalog = Catalog();
    if (!item || !catalog || route < 0) return 0;
    const FlightItemCatalog::Entry* entry = catalog->Find(item->Name);
    if (!entry || !entry->routeWeights || route >= static_cast<int>(entry->routeWeights->size())) return 0;
    return std::max(0, (*entry->routeWeights)[static_cast<size_t>(route)]);
}

bool FlightLoot::HasAvailable(int route) {
    FlightItemCatalog* catalog = Catalog();
    if (!catalog || route < 0 || route >= FlightItemCatalog::RouteCount) return false;
    // Over the same set Items and Pick use: the first entry of every name.
    bool found = false;
    catalog->ForEachEntry([&](const FlightItemCatalog::Entry& e, const FlightItemCatalog::Group&) {
        if (found || e.itemName.empty() || catalog->Find(e.itemName) != &e) return;
        const auto& w = e.routeWeights;
        if (!w || route >= static_cast<int>(w->size()) || (*w)[static_cast<size_t>(route)] < 1) return;
        found = FlightItemCatalog::HasUsableVariants(&e);
    });
    return found;
}

FlightItem* FlightLoot::Pick(int route, float sample) {
    // Only the six routes draw, as HasAvailable answers.
    if (route < 0 || route >= FlightItemCatalog::RouteCount) return nullptr;
    const std::vector<FlightItem*>& items = Items();
    // 64-bit sum: many large weights cannot wrap round to a negative total.
    int64_t total = 0;
    for (const FlightItem* item : items)
        if (IsAvailable(item)) total += Weight(item, route);
    if (total <= 0 || items.empty()) return nullptr;
    double threshold = static_cast<double>(std::clamp(sample, 0.0f, 1.0f)) * static_cast<double>(total);
    FlightItem* last = nullptr;
    for (FlightItem* item : items) {
        if (!IsAvailable(item)) continue;
        int w = Weight(item, route);
        if (w <= 0) continue;
        last = item;
        threshold -= w;
        if (threshold <= 0.0) return item;
    }
    return last;
}

FlightItem* FlightLoot::Find(std::string_view itemName) {
    for (FlightItem* item : Items())
        if (item->Name == itemName) return item;
    return nullptr;
}

} // namespace game
