#pragma once
#include "engine/Math.h"
#include "engine/ui/UiEvents.h"
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct ImDrawList;

namespace engine {
class Scene;
class Selectable;
}

namespace platform {

class FontAtlas;

// Paints with Dear ImGui draw lists: the screen canvases (images with their fill, labels in the
// CJK font at their size times the canvas scale, the look of sliders, toggles, drop-downs and
// input fields), world labels and the off-screen indicator's arrows.
class UiPainter {
public:
    explicit UiPainter(FontAtlas& fonts) : fonts(fonts) {}

    void PaintWorldLabels(ImDrawList* list, engine::Vec2 screen);
    void PaintIndicators(ImDrawList* list);
    void PaintCanvases(ImDrawList* list, const engine::Scene& scene, const engine::Selectable* hovered,
                       const engine::Selectable* pressed);

    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };
    // Text laid out in a box (pixels), wrapped at the box width when asked.
    void DrawText(ImDrawList* list, std::string_view text, float pixelSize, engine::Vec2 boxMin, engine::Vec2 boxMax,
                  HAlign h, VAlign v, bool wrap, unsigned color, bool outline, bool bold);

private:
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    // The texture of a named picture, loaded from the packaged resources on first use; 0 when the
    // picture is missing or unreadable (the image then paints its plain colour).
    unsigned SpriteTexture(const std::string& sprite);

    FontAtlas& fonts;
    std::map<std::string, unsigned, std::less<>> sprites;
    std::vector<engine::UiEvents::Item> items;
    std::vector<Line> lines;
};

} // namespace platform
