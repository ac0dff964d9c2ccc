#pragma once
#include "engine/Scene.h"

namespace content {

// Seats a passenger on every cabin seat ("Passenger_<row>_<column>" under "Passengers", each
// with its own look), gives each an interaction point "PassengerPoint" round its head and a
// demand bubble "DemandBubble_<row>_<column>" on a world canvas, and lists the passengers by
// each hull panel on the flight timeline.
void BuildPassengers(engine::Scene& scene);

} // namespace content
