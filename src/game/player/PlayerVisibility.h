#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/MeshRenderer.h"
#include <optional>
#include <vector>

namespace game {

// Swaps a body's materials: every renderer shows the invisible material, else the translucent
// one, else its own again. Invisible wins when both are asked for.
class PlayerVisibility : public engine::Component {
public:
    std::optional<engine::Material> invisibleMaterial;
    std::optional<engine::Material> translucentMaterial;
    bool isInvisible = false;
    bool isTranslucent = false;
    // Every renderer under the object (inactive ones included) and its own material, as found at
    // creation, in the same order.
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    std::vector<engine::Material> originals;

    void Awake() override;
    void SetInvisible(bool value);
    void SetTranslucent(bool value);
    void Apply();
};

} // namespace game
