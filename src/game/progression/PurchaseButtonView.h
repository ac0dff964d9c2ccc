#pragma once
#include "engine/Object.h"

namespace engine {
class Button;
class GameObject;
class Label;
} // namespace engine

namespace game {

// One buy button group of a shop panel: the buy button, the watch-a-video button, the coin mark
// shown with the buy button and the price label.
struct PurchaseButtonView {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Button> rewardButton;
    engine::Ref<engine::GameObject> coinBuy;
    engine::Ref<engine::Label> priceText;
};

} // namespace game
