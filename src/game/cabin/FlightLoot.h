#pragma once
#include "game/cabin/FlightItem.h"
#include "game/cabin/FlightItemCatalog.h"
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

// Turns catalog entries into item records and rolls what a successful baggage search yields.
// The catalog is loaded on first need by its resource name; without it nothing is available.
class FlightLoot {
public:
    // The loaded catalog (loading it on first use); null when there is none.
    static FlightItemCatalog* Catalog();
    // Replaces the catalog (tests, tools); null makes the next use load the resource again.
    static void SetCatalog(std::shared_ptr<FlightItemCatalog> catalog);

    // One record per name with usable variants: the first entry of a name in food, collectibles,
    // props order decides, and its group gives the record's kind.
    static const std::vector<FlightItem*>& Items();
    static bool IsAvailable(const FlightItem* item);
    // The item's draw weight on a route; never negative.
    static int Weight(const FlightItem* item, int route);
    // Whether a search on this route can yield anything.
    static bool HasAvailable(int route);
    // Weighted draw with sample in [0, 1] (clamped); null when nothing can be drawn.
    static FlightItem* Pick(int route, float sample);
    // The record for a name, if the catalog holds a usable entry of that name.
    static FlightItem* Find(std::string_view itemName);

private:
    static void Refresh();
};

} // namespace game
