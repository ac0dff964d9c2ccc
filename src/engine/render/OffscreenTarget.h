#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include <vector>

namespace engine {

// Marks its object for the off-screen indicator: an arrow at the screen edge points to it while
// it is out of view.
class OffscreenTarget : public Component {
public:
    Vec4 color{1.0f, 0.85f, 0.2f, 1.0f};
    // Also mark it with a dot while it is in view.
    bool showWhenOnScreen = false;
    // Height above the object's origin that the arrow points at.
    float heightOffset = 0.0f;

    static const std::vector<OffscreenTarget*>& AllTargets();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
