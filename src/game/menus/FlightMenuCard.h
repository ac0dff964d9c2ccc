#pragma once
#include "engine/Object.h"

namespace engine {
class Button;
class Label;
} // namespace engine

namespace game {

// One card of the route or fleet menu: either the three specific labels or the single `details`
// label is used.
struct FlightMenuCard {
    engine::Ref<engine::Label> details;
    engine::Ref<engine::Button> action;
    engine::Ref<engine::Label> levelText;
    engine::Ref<engine::Label> effectText;
    engine::Ref<engine::Label> priceText;
};

} // namespace game
