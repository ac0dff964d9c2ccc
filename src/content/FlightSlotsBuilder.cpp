#include "content/FlightSlotsBuilder.h"

namespace content {
void BuildFlightSlots(engine::Scene&, engine::GameObject*) {}
} // namespace content
