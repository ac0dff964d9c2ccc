#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class MeshRenderer;
}

namespace game {

// Keeps a renderer drawn exactly while its object is shown.
class Window : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> rend;

    void Awake() override;
    void Update() override;
};

} // namespace game
