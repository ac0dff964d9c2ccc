#pragma once
#include "engine/Engine.h"

namespace content {
// Build indexes of the game's scenes.
constexpr int StartupSceneIndex = 0;
constexpr int GameSceneIndex = 1;
// Registers the start-up scene and the game scene with the engine.
void RegisterScenes(engine::Engine& engine);
} // namespace content
