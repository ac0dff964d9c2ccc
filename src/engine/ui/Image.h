#pragma once
#include "engine/ui/Graphic.h"
#include <string>

namespace engine {

// A filled rectangle (or named picture) with an optional partial fill.
class Image : public Graphic {
public:
    enum class Fill { None, Horizontal, Vertical, Radial };
    enum class Shape { Rect, Rounded, Circle };
    // Name of a picture (icons, skill images); empty paints a plain shape in `color`.
    std::string sprite;
    Fill fill = Fill::None;
    float fillAmount = 1.0f;
    Shape shape = Shape::Rounded;
    float cornerRadius = 12.0f;

    Image() = default;
    explicit Image(Vec4 c, Shape s = Shape::Rounded) : shape(s) { color = c; }
};

} // namespace engine
