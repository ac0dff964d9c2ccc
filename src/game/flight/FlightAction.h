#pragma once

namespace game {
// The context action the HUD's action button performs.
enum class FlightAction : int {
    None = 0,
    Search = 1,
    Confiscate = 2,
    Use = 3,
    Parachute = 4,
};
} // namespace game
