#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

// A searchable piece of baggage: how many searches it has left in this flight.
class FlightBaggage : public engine::Component {
public:
    int Remaining = 0;

    // Back to the full number of searches per bag (the Customers upgrade adds to it).
    void ResetSearches();
    // Uses one search; false (nothing changed) when none is left.
    bool Consume();
    // Where the count label sits: above the bag's drawn bounds, or 1 above its origin.
    engine::Vec3 SearchUiPosition() const;

    void Start() override;
};

} // namespace game
