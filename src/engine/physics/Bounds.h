#pragma once
#include "engine/Math.h"

namespace engine {

// An axis-aligned box in world space, given by its centre and half-size.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    Bounds() = default;
    Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(Vec3 lo, Vec3 hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    bool Contains(Vec3 p) const {
        Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& o) const {
        Vec3 d = glm::abs(o.center - center);
        Vec3 e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // The point of the box nearest to p (p itself when inside).
    Vec3 ClosestPoint(Vec3 p) const { return glm::clamp(p, min(), max()); }
    void Encapsulate(Vec3 p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) { SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
};

} // namespace engine
