#pragma once
#include "engine/Scene.h"

namespace content {
// The options popup (look sensitivities, shadows, crowd, resolution) and the HUD layout editor,
// opened from the settings popup.
void BuildOptions(engine::Scene& scene, engine::GameObject* mainMenu, engine::GameObject* settingsPanel);
// Ties the editor's controls to the flight HUD's, once the HUD is built: same anchors and sizes,
// the factory layout taken from the HUD as built.
void WireHudEditor(engine::Scene& scene);
} // namespace content
