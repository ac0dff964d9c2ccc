#pragma once

namespace game {
// What an item found in baggage is for.
enum class FlightItemKind : int {
    Food = 0,
    Valuable = 1,
    Prank = 2,
};
} // namespace game
