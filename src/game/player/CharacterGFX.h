#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

// A character's body colour. A crew mate left at the authored white gets a random colour when
// it is created; any other authored colour is kept.
class CharacterGFX : public engine::Component {
public:
    static constexpr engine::Vec4 White{1.0f, 1.0f, 1.0f, 1.0f};

    // This body belongs to a crew mate.
    bool bot = false;
    engine::Vec4 botColor = White;
    // The renderer on the object, else the first under it (inactive ones included).
    engine::Ref<engine::MeshRenderer> targetRenderer;
    // Further pieces of the same cloth (sleeves), coloured alike.
    std::vector<engine::Ref<engine::MeshRenderer>> matchingRenderers;

    void Awake() override;
    // Gives the renderer's own material the body colour; only for a crew mate with a renderer.
    void ApplyColor();
};

} // namespace game
