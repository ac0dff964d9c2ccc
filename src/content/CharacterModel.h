#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/render/Model.h"
#include <memory>
#include <string_view>

namespace content {

// The colours of one person in the packaged character model.
struct CharacterColors {
    engine::Vec4 body{0.26f, 0.52f, 0.86f, 1.0f};
    engine::Vec4 trousers{0.18f, 0.20f, 0.30f, 1.0f};
    engine::Vec4 skin{0.96f, 0.80f, 0.66f, 1.0f};
    engine::Vec4 hair{0.30f, 0.18f, 0.10f, 1.0f};
};

// The models' names in assets/models: the crew's person and the seated passenger.
inline constexpr const char* CharacterModelName = "character";
inline constexpr const char* PassengerModelName = "passenger";

// Dresses a rig of named bones in a model: each bone below `rig` (the root included) that the
// model has a node with pieces for gets them on a child "<bone>.look", painted by `restyle`, and
// the bone's primitive piece "<bone>.mesh" stops drawing. Answers the model, or null when it is
// missing or broken (reported once): then the primitives stay.
std::shared_ptr<const engine::Model> DressRig(engine::Scene& scene, engine::Transform* rig, std::string_view model,
                                              const engine::Model::Restyle& restyle);

// Dresses a rig of named bones in the character model: each bone below `rig` that the model has
// a piece for gets that piece (on a child "<bone>.look"), and the bone's primitive piece
// "<bone>.mesh" stops drawing. Without the model (reported once) the primitives stay and the
// answer is false.
bool DressCharacter(engine::Scene& scene, engine::Transform* rig, const CharacterColors& colors);

} // namespace content
