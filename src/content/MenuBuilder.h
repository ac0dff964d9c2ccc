#pragma once
#include "engine/Scene.h"

namespace content {
// Builds the main menu under the screen canvas: start screen, route and fleet menus, settings
// popup, region selector, offline panels, coin balance. Returns the "MainMenu" root.
engine::GameObject* BuildMainMenu(engine::Scene& scene, engine::GameObject* canvas);
} // namespace content
