/*
 * Turns the registered targets into a list of arrows, rebuilt from scratch each late frame. The
 * frame they sit on comes from the screen size, cached by RecomputeScreenCentre, so that must run
 * again after a resize or a change of margin.
 */
#include "engine/render/OffscreenIndicator.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Screen.h"

namespace engine {

void OffscreenIndicator::Awake() {
    if (!Instance) Instance = this;
    arrows.reserve(16);
    RecomputeScreenCentre();
}

void OffscreenIndicator::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void OffscreenIndicator::Start() { RecomputeScreenCentre(); }

void OffscreenIndicator::RecomputeScreenCentre() {
    centre = Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) * 0.5f;
    // At least one pixel each way, so a margin wider than half the screen can't turn the frame
    // inside out.
    halfExtent = glm::max(centre - Vec2(edgeMargin), Vec2(1.0f));
}

void OffscreenIndicator::LateUpdate() { Refresh(); }

void OffscreenIndicator::Refresh() {
    arrows.clear();
    Camera* cam = viewCamera ? viewCamera.Get() : Camera::Main();
    if (!cam) return;
    const Vec2 screen(static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()));
    for (OffscreenTarget* t : OffscreenTarget::AllTargets()) {
        if (!t->IsActiveAndEnabled()) continue;
        Vec3 sp = cam->WorldToScreenPoint(t->transform()->position() + Vec3(0, t->heightOffset, 0));
        bool inView = sp.z > 0.0f && sp.x >= 0.0f && sp.y >= 0.0f && sp.x <= screen.x && sp.y <= screen.y;
        Arrow a;
        a.target = t;
        a.color = t->color;
        a.onScreen = inView;
        if (inView) {
            if (!t->showWhenOnScreen) continue;
            a.screenPosition = Vec2(sp);
            a.angle = Mathf::PI * 0.5f;
        } else {
            Vec2 d = Vec2(sp) - centre;
            if (glm::dot(d, d) < 1e-6f) d = Vec2(0.0f, 1.0f); // straight behind: point down
            float sx = std::fabs(d.x) > 1e-6f ? halfExtent.x / std::fabs(d.x) : 1e30f;
            float sy = std::fabs(d.y) > 1e-6f ? halfExtent.y / std::fabs(d.y) : 1e30f;
            // The smaller factor meets the nearer edge first. With centre (640, 360), half extent
            // (592, 312) and d = (1000, 100), the factors are 0.592 and 3.12, so the arrow lands
            // at (1232, 419.2).
            a.screenPosition = centre + d * std::min(sx, sy);
            a.angle = std::atan2(d.y, d.x);
        }
        arrows.push_back(a);
    }
}

} // namespace engine
