#pragma once
#include "engine/Scene.h"

namespace game {
class UIGameMenu;
}

namespace content {
// The shop's two panels (customise: glasses and colours; abilities: skills and passives) under the
// main menu, the preview model they dress and the shop itself.
void BuildShop(engine::Scene& scene, engine::GameObject* mainMenu, game::UIGameMenu& menu);
} // namespace content
