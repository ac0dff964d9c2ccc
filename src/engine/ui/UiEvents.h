#pragma once
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Scene;
class Canvas;
class Graphic;
class Selectable;

// Paint order and pointer handling of the screen canvases, shared by the painter, the shell's
// mouse and touch input and scripted clicks.
class UiEvents {
public:
    struct Item {
        Canvas* canvas;
        Graphic* graphic;
        Rect rect;   // canvas units
        float alpha; // after canvas groups
    };
    // Every shown graphic of the screen canvases, back to front: canvases by sorting order (then
    // scene order), and within a canvas in hierarchy order. `out` is cleared and reused.
    static void CollectPaintOrder(const Scene& scene, std::vector<Item>& out);
    // Every shown graphic of the world canvases (name tags, bubbles), canvas by canvas in scene
    // order, each in hierarchy order; rects in the canvas' own units. `out` is cleared and reused.
    static void CollectWorldPaintOrder(const Scene& scene, std::vector<Item>& out);
    // The control under a screen point in pixels: the topmost graphic that catches pointer hits
    // decides, and its nearest Selectable (itself or a parent) answers. Null over nothing.
    static Selectable* HitTest(const Scene& scene, Vec2 screenPixels);
    // True when a pointer-catching graphic lies under the point (the game ignores such clicks).
    static bool IsPointerOverUi(const Scene& scene, Vec2 screenPixels);
    static Vec2 ScreenToCanvas(const Canvas& canvas, Vec2 screenPixels);

    // Pointer flow from the shell: the control pressed receives the drag and the release.
    static void PointerDown(const Scene& scene, Vec2 screenPixels);
    static void PointerMove(const Scene& scene, Vec2 screenPixels);
    static void PointerUp(const Scene& scene, Vec2 screenPixels);
    static void ResetPointer();

    // Sees every pointer event before it is handled (recording and replay); an event for which
    // it answers false is dropped. Empty: none.
    enum class PointerPhase : uint8_t { Down, Move, Up };
    using PointerHook = std::function<bool(PointerPhase phase, Vec2 screenPixels)>;
    static void SetPointerHook(PointerHook hook);
};

} // namespace engine
