#pragma once
#include "engine/ui/Graphic.h"
#include <memory>
#include <string>

namespace engine {

class RenderTexture;

// A filled rectangle (or named picture) with an optional partial fill.
class Image : public Graphic {
public:
    enum class Fill { None, Horizontal, Vertical, Radial };
    enum class Shape { Rect, Rounded, Circle };
    // Name of a picture (icons, skill images); empty paints a plain shape in `color`.
    std::string sprite;
    // A rendered picture (the end photograph) shown instead of the sprite while set.
    std::shared_ptr<RenderTexture> picture;
    Fill fill = Fill::None;
    float fillAmount = 1.0f;
    Shape shape = Shape::Rounded;
    float cornerRadius = 12.0f;

    Image() = default;
    explicit Image(Vec4 c, Shape s = Shape::Rounded) : shape(s) { color = c; }
};

} // namespace engine
