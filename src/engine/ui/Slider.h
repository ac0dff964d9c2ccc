#pragma once
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const { return currentValue; }
    // Sets the value (clamped, rounded for whole numbers) and raises onValueChanged if it moved.
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { currentValue = Clean(v); }
    float NormalizedValue() const;
    void OnPointerDown(Vec2 p) override;
    void OnPointerDrag(Vec2 p) override { OnPointerDown(p); }

private:
    float Clean(float v) const;
    float currentValue = 0.0f;
};

} // namespace engine
