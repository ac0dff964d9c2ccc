#pragma once
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    bool isOn() const { return on; }
    void SetIsOn(bool value) {
        if (on == value) return;
        on = value;
        onValueChanged.Invoke(on);
    }
    void SetIsOnWithoutNotify(bool value) { on = value; }
    void OnPointerUp(Vec2, bool inside) override {
        if (inside && IsInteractable()) SetIsOn(!on);
    }

private:
    bool on = false;
};

} // namespace engine
