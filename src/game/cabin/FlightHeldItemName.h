#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/WorldLabel.h"
#include <string>

namespace game {

// The name of the held item floating above the player's item hand ("hand.R_end/HeldItemName").
class FlightHeldItemName : public engine::Component {
public:
    static constexpr float LiftAboveHand = 0.16f;

    engine::Ref<engine::WorldLabel> text;
    bool playerHeld = false;

    engine::WorldLabel* Label() const { return text.Get(); }
    void Bind(const std::string& itemName);
    void SetHeld(bool held);

    int ExecutionOrder() const override { return 240; }
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool ShouldShow() const;
};

} // namespace game
