#pragma once
#include "game/flight/FlightItemKind.h"
#include "game/flight/FoodCategory.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

// The run-time record of one catalog item, handed around by the cabin actions, passengers and
// dropped items. One exists per item name for the life of the process, so two references to
// the same item compare equal by identity.
class FlightItem {
public:
    std::string Name;
    FlightItemKind Kind = FlightItemKind::Food;
    FoodCategory FoodType = FoodCategory::Food;
    int32_t ValueMin = 0;
    int32_t ValueMax = 0;
    // The catalog entry's route weights themselves (shared with the entry, not copied).
    std::shared_ptr<const std::vector<int32_t>> Weights;
};

} // namespace game
