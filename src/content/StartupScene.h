#pragma once
#include "engine/Scene.h"

namespace content {
// Builds the start-up scene: the compliance notice that leads into the game scene.
void BuildStartupScene(engine::Scene& scene);
} // namespace content
