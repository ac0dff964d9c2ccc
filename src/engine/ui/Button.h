#pragma once
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<> onClick;
    // A pointer released on the shown button while its own `interactable` is off (a card the
    // player cannot afford): lets the screen say why. Not raised while a group above locks it.
    Event<> onRefusedClick;
    // Clicks the button as a pointer would: nothing happens unless it is interactable.
    bool Click();
    void OnPointerUp(Vec2, bool inside) override;
};

} // namespace engine
