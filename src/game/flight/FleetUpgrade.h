#pragma once

namespace game {
// The six fleet upgrades bought between flights.
enum class FleetUpgrade : int {
    FireSystem = 0,
    Wings = 1,
    Customers = 2,
    Racks = 3,
    Parachute = 4,
    Insurance = 5,
};
} // namespace game
