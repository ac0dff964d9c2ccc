#pragma once
#include "engine/ui/Graphic.h"
#include <string>

namespace engine {

// A line or block of UTF-8 text.
class Label : public Graphic {
public:
    enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
    std::string text;
    float fontSize = 36.0f; // canvas units
    Align alignment = Align::Center;
    bool bold = false;
    bool wrap = true;
    // Outline/shadow for readability over the 3D view.
    bool outline = false;

    Label() { raycastTarget = false; }
    explicit Label(std::string t, float size = 36.0f, Vec4 c = Vec4(1.0f)) : text(std::move(t)), fontSize(size) {
        color = c;
        raycastTarget = false;
    }
};

} // namespace engine
