#pragma once
#include "engine/Math.h"

namespace engine {

// The six planes of a view volume taken from its view-projection matrix (clip space −w..w on all
// three axes), for culling world-aligned boxes.
class Frustum {
public:
    explicit Frustum(const Mat4& viewProj);
    // False only when the box lies wholly outside one plane (a box near a corner may pass).
    bool Intersects(Vec3 boxMin, Vec3 boxMax) const;

private:
    Vec4 planes[6];
};

} // namespace engine
