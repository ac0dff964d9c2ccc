#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A rectangle in canvas units (origin top-left, y down).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Layout of a UI object inside its parent's rectangle: anchors (0..1 of the parent, (0,0) is the
// parent's top-left), a pivot inside the object, an offset of the pivot from the anchor point and
// a size added to the anchored span.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Fixed size centred on a point of the parent given in anchor units.
    void Place(Vec2 anchor, Vec2 size, Vec2 offset = Vec2(0.0f)) {
        anchorMin = anchorMax = anchor;
        pivot = anchor;
        sizeDelta = size;
        anchoredPosition = offset;
    }
    // Stretches over the parent, inset by margins (left, top, right, bottom).
    void Stretch(Vec4 margins = Vec4(0.0f)) {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        pivot = {0.5f, 0.5f};
        sizeDelta = {-(margins.x + margins.z), -(margins.y + margins.w)};
        anchoredPosition = {(margins.x - margins.z) * 0.5f, (margins.y - margins.w) * 0.5f};
    }

    // This object's rectangle for a parent rectangle.
    Rect Resolve(const Rect& parent) const;
    // The same with the object's own scale about its pivot, inside a parent scaled by inherited.
    Rect ResolveScaled(const Rect& parent, Vec2 inherited, Vec2 own) const;
    // This object's rectangle in its canvas' units (walks up to the canvas); the scales of the
    // object and its UI parents size it. scale receives the scale it is drawn at.
    Rect WorldRect() const;
    Rect WorldRect(Vec2& scale) const;
};

} // namespace engine
