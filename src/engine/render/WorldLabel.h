#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include <string>
#include <vector>

namespace engine {

// UTF-8 text placed in the world at its object's position, drawn facing the camera (or along the
// object's forward when faceCamera is off), its letters `size` metres tall.
class WorldLabel : public Component {
public:
    enum class Align { Center, Left, Right };

    std::string text;
    float size = 0.25f;
    Vec4 color{1.0f};
    Vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.75f};
    bool outline = true;
    bool faceCamera = true;
    Align align = Align::Center;
    // Labels farther than this from the camera are not drawn.
    float maxDistance = 60.0f;

    WorldLabel() = default;
    WorldLabel(std::string t, float s, Vec4 c) : text(std::move(t)), size(s), color(c) {}

    static const std::vector<WorldLabel*>& AllLabels();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
