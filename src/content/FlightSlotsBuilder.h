#pragma once
#include "engine/Scene.h"

namespace content {
// Places the flight's damage slots in the cabin: the four hull panels, fire slots, wing-ice
// patches, alarm lights and the departure guide arrows.
void BuildFlightSlots(engine::Scene& scene, engine::GameObject* cabin);
} // namespace content
