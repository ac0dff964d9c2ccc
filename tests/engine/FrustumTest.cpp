/*
 * Checks the box test of a view frustum built from a projection matrix, once for a perspective
 * camera and once for an orthographic volume. Each test runs a table of boxes through Intersects
 * and names the failing row. Boxes that straddle a boundary must count as seen.
 */
#include "engine/render/Frustum.h"
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using engine::Frustum;
using engine::Vec3;

namespace {

struct BoxCase {
    const char* name;
    Vec3 min, max;
    bool seen;
};

// A 90° camera at the origin looking down −z, near 1, far 50.
TEST(FrustumTest, PerspectiveKeepsBoxesInsideOrAcrossAndDropsTheRest) {
    // At 90° the half-width equals the depth, so at z = −11 the side lies at x = −11: a box ending
    // at x = −12 is out, one reaching −9 is in.
    const Frustum f(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 50.0f) *
                    glm::lookAt(Vec3(0), Vec3(0, 0, -1), Vec3(0, 1, 0)));
    const BoxCase cases[] = {
        {"ahead", {-1, -1, -11}, {1, 1, -9}, true},
        {"around the eye", {-2, -2, -2}, {2, 2, 2}, true},
        {"behind", {-1, -1, 2}, {1, 1, 4}, false},
        {"beyond far", {-1, -1, -60}, {1, 1, -51}, false},
        {"across far", {-1, -1, -55}, {1, 1, -45}, true},
        {"left, outside", {-30, -1, -11}, {-12, 1, -9}, false},
        {"left, across the edge", {-12, -1, -11}, {-9, 1, -9}, true},
        {"above, outside", {-1, 12, -11}, {1, 14, -9}, false},
        {"flat floor under the view", {-20, -3, -40}, {20, -3, -2}, true},
    };
    for (const BoxCase& c : cases) EXPECT_EQ(f.Intersects(c.min, c.max), c.seen) << c.name;
}

// The sun's box: an orthographic volume 10 wide around the origin, 20 deep along −z.
TEST(FrustumTest, OrthographicVolumeIsABox) {
    // Near 0 and far 20 cover z from 0 to −20, so a box starting at −21 is past the end.
    const Frustum f(glm::ortho(-5.0f, 5.0f, -5.0f, 5.0f, 0.0f, 20.0f));
    const BoxCase cases[] = {
        {"inside", {-1, -1, -3}, {1, 1, -1}, true},
        {"just past the side", {5.1f, -1, -3}, {6, 1, -1}, false},
        {"touching the side", {4.9f, -1, -3}, {6, 1, -1}, true},
        {"in front of near", {-1, -1, 1}, {1, 1, 2}, false},
        {"past far", {-1, -1, -30}, {1, 1, -21}, false},
    };
    for (const BoxCase& c : cases) EXPECT_EQ(f.Intersects(c.min, c.max), c.seen) << c.name;
}

} // namespace
