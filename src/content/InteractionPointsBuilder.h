#pragma once
#include "engine/Scene.h"

namespace content {
// Puts interaction points on the cabin's objects: lever, doors, tool racks, hull panels, fires,
// chairs, gun mounts, wing ice, bags.
void BuildInteractionPoints(engine::Scene& scene);
} // namespace content
