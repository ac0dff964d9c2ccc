#pragma once
#include "engine/Scene.h"

namespace content {
// The shop's glasses on a character's head: a "Glasses" node whose children "GlassesPair_0" … are the
// pairs, in shop order, all hidden until the shop shows one.
engine::GameObject* BuildGlassesSet(engine::Scene& scene, engine::Transform* head);
// How many pairs BuildGlassesSet makes.
int GlassesCount();
} // namespace content
