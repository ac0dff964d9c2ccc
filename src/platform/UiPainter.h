#pragma once
#include "engine/Math.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiEvents.h"
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImDrawList;

namespace engine {
class Scene;
class Selectable;
class RenderTexture;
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
    // The world canvases (demand bubbles, name tags), painted over the 3D view facing the camera.
    void PaintWorldCanvases(ImDrawList* list, const engine::Scene& scene, engine::Vec2 screen);
    static constexpr float WorldCanvasMaxDistance = 40.0f;

    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };
    // Text laid out in a box (pixels), wrapped at the box width when asked.
    void DrawText(ImDrawList* list, std::string_view text, float pixelSize, engine::Vec2 boxMin, engine::Vec2 boxMax,
                  HAlign h, VAlign v, bool wrap, unsigned color, bool outline, bool bold);

private:
    // One graphic in pixels: its rectangle and the pixels per canvas unit.
    void PaintItem(ImDrawList* list, const engine::UiEvents::Item& item, engine::Vec2 lo, engine::Vec2 hi, float k,
                   const engine::Selectable* hovered, const engine::Selectable* pressed);
    struct Placed {
        size_t index;
        engine::Vec3 anchor;
        engine::Vec2 lo, hi;
        float k;
    };
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    // The texture of a named picture, loaded from the packaged resources on first use; 0 when the
    // picture is missing or unreadable (the image then paints its plain colour).
    unsigned SpriteTexture(const std::string& sprite);
    // One texture that holds the last rendered picture shown (the end photograph).
    unsigned PictureTexture(const std::shared_ptr<engine::RenderTexture>& shown);

    FontAtlas& fonts;
    std::map<std::string, unsigned, std::less<>> sprites;
    std::vector<engine::UiEvents::Item> items;
    std::vector<Line> lines;
    std::vector<Placed> placed;
    // Plain text and colour runs of a label with colour markup, reused between labels.
    std::string richPlain;
    unsigned pictureTexture = 0;
    std::weak_ptr<engine::RenderTexture> pictureSource;
    uint32_t pictureVersion = 0;
    std::vector<engine::RichText::Run> richRuns;
};

} // namespace platform
