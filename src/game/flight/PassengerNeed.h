#pragma once

namespace game {
// What a seated passenger is asking for.
enum class PassengerNeed : int {
    None = 0,
    Food = 1,
    Drink = 2,
};
} // namespace game
