#include "game/cabin/FlightBaggage.h"
#include "game/flight/FlightRules.h"

namespace game {

void FlightBaggage::Awake() { ResetSearches(); }

void FlightBaggage::ResetSearches() { Remaining = FlightRules::BaggageSearches(); }

} // namespace game
