/*
 * Derives six planes from a view-projection matrix and tests boxes against them.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum::Frustum(const Mat4& m) {
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
        row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A clip-space point is inside when x >= -w, which is (row3 + row0) · point >= 0; the other
    // planes follow the same pattern.
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
}

bool Frustum::Intersects(Vec3 boxMin, Vec3 boxMax) const {
    for (const Vec4& p : planes) {
        // The corner furthest along the plane's normal.
        const Vec3 far(p.x >= 0.0f ? boxMax.x : boxMin.x, p.y >= 0.0f ? boxMax.y : boxMin.y,
                       p.z >= 0.0f ? boxMax.z : boxMin.z);
        // Only the sign counts, so the planes need no normalising.
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
    }
    return true;
}

} // namespace engine
