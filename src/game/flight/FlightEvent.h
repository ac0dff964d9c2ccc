#pragma once

namespace game {
// Kinds of flight events; indexes the reward table and the event weights. Route scenario k
// (0 volcano … 4 canyon) is event k + 2.
enum class FlightEvent : int {
    Fire = 0,
    Ice = 1,
    Volcano = 2,
    Storm = 3,
    Birds = 4,
    Buildings = 5,
    Canyon = 6,
    Helicopter = 7,
    Passenger = 8,
    Hull = 9,
};
} // namespace game
