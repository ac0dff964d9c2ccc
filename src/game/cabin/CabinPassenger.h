#pragma once
#include "engine/Component.h"
#include "game/flight/PassengerNeed.h"
#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

class FlightItem;

// A seated passenger as the cabin actions see it: asked for food and drink, served, pranked.
// The passenger component implements it; the cabin actions find passengers through it, so they
// find none until passengers are on board.
class CabinPassenger : public engine::Component {
public:
    // No request open, not eating, no reaction, and its next request is due.
    virtual bool CanRequestNeed() const = 0;
    // Opens a request; false (nothing changed) when refused.
    virtual bool RequestNeed(PassengerNeed need) = 0;
    // Plays a prank named after a prank item ("惊扰" for the disturbance found in baggage).
    virtual void StartPrank(std::string_view itemName) = 0;
    // Takes the held food; true when accepted, and the passenger then owns the model.
    virtual bool ReceiveFood(FlightItem* item, engine::GameObject* model) = 0;
};

} // namespace game
