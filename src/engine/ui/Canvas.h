#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Root of a UI tree. Screen canvases scale their reference resolution to the screen, matching
// width and height half and half; world canvases hang in the scene (name tags, bubbles).
class Canvas : public Component {
public:
    enum class Mode { Screen, World };
    Mode mode = Mode::Screen;
    int sortingOrder = 0;
    Vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;
    // World canvases: metres per canvas unit.
    float worldScale = 0.01f;

    // Size of the drawing surface in pixels, set by the shell (headless play keeps 1920 × 1080).
    static Vec2 ScreenSize() { return screenSize; }
    static void SetScreenSize(Vec2 size) { if (size.x > 0 && size.y > 0) screenSize = size; }

    // Pixels per canvas unit for the current screen.
    float ScaleFactor() const;
    // The canvas' own rectangle in canvas units.
    Rect CanvasRect() const;
    // Asks every canvas to lay out again (layout is computed on demand; kept for callers).
    static void ForceUpdateCanvases() {}

private:
    static inline Vec2 screenSize{1920.0f, 1080.0f};
};

} // namespace engine
