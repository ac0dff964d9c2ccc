#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Base of the controls a pointer can work: they answer only while interactable, shown, and not
// locked by a CanvasGroup above them.
class Selectable : public Component {
public:
    bool interactable = true;
    bool IsInteractable() const;
    // Pointer events from the canvas (canvas units).
    virtual void OnPointerDown(Vec2) {}
    virtual void OnPointerDrag(Vec2) {}
    virtual void OnPointerUp(Vec2, bool inside) { (void)inside; }
};

} // namespace engine
