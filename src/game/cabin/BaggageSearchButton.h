#pragma once
#include "engine/ui/Selectable.h"

namespace game {

// An on-screen search button held down with a pointer.
class BaggageSearchButton : public engine::Selectable {
public:
    bool IsPointerHeld = false;

    void OnPointerDown(engine::Vec2) override { IsPointerHeld = true; }
    void OnPointerUp(engine::Vec2, bool) override { IsPointerHeld = false; }
    void OnDisable() override { IsPointerHeld = false; }
};

} // namespace game
