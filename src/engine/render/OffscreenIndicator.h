#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include <vector>

namespace engine {

class Camera;
class OffscreenTarget;

// The off-screen indicator view: every late frame it places an arrow at the screen edge for each
// enabled OffscreenTarget out of the camera's view; the shell paints them. Screen positions are
// pixels from the top left, y down.
class OffscreenIndicator : public Component {
public:
    struct Arrow {
        OffscreenTarget* target = nullptr;
        Vec2 screenPosition{0.0f};
        float angle = 0.0f; // radians, the direction from the screen centre (0 = right, π/2 = down)
        bool onScreen = false;
        Vec4 color{1.0f};
    };

    static inline OffscreenIndicator* Instance = nullptr;

    // The camera to test against; the main camera when unset.
    Ref<Camera> viewCamera;
    // Distance of the arrows from the screen edge, pixels.
    float edgeMargin = 48.0f;
    float arrowSize = 28.0f;

    // Takes the screen's current size as the frame for the arrows (after a resolution change).
    void RecomputeScreenCentre();
    Vec2 ScreenCentre() const { return centre; }
    const std::vector<Arrow>& Arrows() const { return arrows; }
    // Recomputes the arrows now (the late frame does it every frame).
    void Refresh();

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void LateUpdate() override;

private:
    Vec2 centre{640.0f, 360.0f};
    Vec2 halfExtent{592.0f, 312.0f};
    std::vector<Arrow> arrows;
};

} // namespace engine
