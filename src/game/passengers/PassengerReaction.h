#pragma once

namespace game {
// How a passenger reacts to a prank (also nested in Passenger as Passenger::Reaction).
enum class PassengerReaction : int {
    None = 0,
    Startled = 1,
    Panicked = 2,
    Frowning = 3,
    Laughing = 4,
};
} // namespace game
