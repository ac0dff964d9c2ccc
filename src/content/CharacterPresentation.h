#pragma once
#include "engine/Scene.h"

namespace content {
// Dresses a character built by BuildCharacterRig: the animation's footstep, hammer and
// interaction events with their sounds and the extinguisher hiss on the rig, a blob shadow that
// follows `root` on the floor, and for a crew mate a random body colour.
void AddCharacterPresentation(engine::Scene& scene, engine::GameObject* rig, engine::GameObject* root, bool bot);
} // namespace content
