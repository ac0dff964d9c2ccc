#pragma once
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<> onClick;
    // Clicks the button as a pointer would: nothing happens unless it is interactable.
    bool Click();
    void OnPointerUp(Vec2, bool inside) override {
        if (inside) Click();
    }
};

} // namespace engine
