#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;
class RectTransform;

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Event<float> onValueChanged;
    // Parts kept in step with the value, when set: the fill image is drawn filled from the left
    // up to the value, and the handle sits at the value along the slider's width.
    Ref<Image> fillImage;
    Ref<RectTransform> handleRect;

    float value() const { return currentValue; }
    // Sets the value (clamped, rounded for whole numbers) and raises onValueChanged if it moved.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    // Moves the fill and the handle to the current value (done by every change of value).
    void UpdateVisuals();
    void OnPointerDown(Vec2 p) override;
    void OnPointerDrag(Vec2 p) override { OnPointerDown(p); }

private:
    float Clean(float v) const;
    float currentValue = 0.0f;
};

} // namespace engine
