#pragma once
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;
class RectTransform;

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    // A switch look kept in step with the state, when set: the knob sits at the right end while on
    // and at the left end while off; the background takes `onColor` or `offColor`.
    Ref<RectTransform> knob;
    Ref<Image> background;
    Vec4 onColor{0.40f, 0.86f, 0.52f, 1.0f};
    Vec4 offColor{0.35f, 0.38f, 0.45f, 1.0f};

    bool isOn() const { return on; }
    void SetIsOn(bool value) {
        if (on == value) return;
        on = value;
        UpdateVisuals();
        onValueChanged.Invoke(on);
    }
    void SetIsOnWithoutNotify(bool value) {
        on = value;
        UpdateVisuals();
    }
    // Moves the knob and colours the background for the current state.
    void UpdateVisuals();
    void OnPointerUp(Vec2, bool inside) override {
        if (inside && IsInteractable()) SetIsOn(!on);
    }

private:
    bool on = false;
};

} // namespace engine
