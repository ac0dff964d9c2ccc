#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"

namespace content {

// The colours of one person in the packaged character model.
struct CharacterColors {
    engine::Vec4 body{0.26f, 0.52f, 0.86f, 1.0f};
    engine::Vec4 trousers{0.18f, 0.20f, 0.30f, 1.0f};
    engine::Vec4 skin{0.96f, 0.80f, 0.66f, 1.0f};
    engine::Vec4 hair{0.30f, 0.18f, 0.10f, 1.0f};
};

// The character model's name in assets/models, and the bones it must carry a piece for.
inline constexpr const char* CharacterModelName = "character";

// Dresses a rig of named bones in the character model: each bone below `rig` that the model has
// a piece for gets that piece (on a child "<bone>.look"), and the bone's primitive piece
// "<bone>.mesh" stops drawing. Without the model (reported once) the primitives stay and the
// answer is false.
bool DressCharacter(engine::Scene& scene, engine::Transform* rig, const CharacterColors& colors);

} // namespace content
