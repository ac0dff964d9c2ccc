#pragma once
#include "engine/Component.h"

namespace game {

// A searchable piece of baggage: how many searches it has left in this flight.
class FlightBaggage : public engine::Component {
public:
    int Remaining = 0;

    // Back to the full number of searches per bag (the Customers upgrade adds to it).
    void ResetSearches();
    void Awake() override;
};

} // namespace game
