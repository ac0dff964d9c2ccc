/*
 * Food and drink as two categories, each numbered one below its PassengerNeed counterpart, so a
 * plain cast between the two is wrong.
 */
#pragma once

namespace game {
enum class FoodCategory : int {
    Food = 0,
    Drink = 1,
};
} // namespace game
