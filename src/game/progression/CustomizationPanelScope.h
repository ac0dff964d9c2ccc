#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

class CustomizationManager;

// Marks a shop panel: tells the shop when the panel closes.
class CustomizationPanelScope : public engine::Component {
public:
    engine::Ref<CustomizationManager> owner;

    void OnDisable() override;
};

} // namespace game
