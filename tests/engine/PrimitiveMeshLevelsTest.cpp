#include "engine/render/PrimitiveMesh.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace engine;

namespace {

// How deep a point lies inside the true round shape (negative: outside it).
float sphereDepth(Vec3 p) { return 0.5f - glm::length(p); }
float capsuleDepth(Vec3 p) {
    const Vec3 onAxis(0.0f, std::clamp(p.y, -0.5f, 0.5f), 0.0f);
    return 0.5f - glm::length(p - onAxis);
}
float cylinderDepth(Vec3 p) { return std::min(0.5f - std::sqrt(p.x * p.x + p.z * p.z), 1.0f - std::fabs(p.y)); }

} // namespace

// Each level's stated error bounds how far inside the true shape its facets lie, the facets never
// stick out of it, the levels get coarser in order, and every level winds outwards.
TEST(PrimitiveMeshLevelsTest, EachLevelStaysWithinItsStatedErrorOfTheTrueShape) {
    struct Case {
        MeshRenderer::Mesh mesh;
        std::function<float(Vec3)> depth;
    };
    for (const Case& c : {Case{MeshRenderer::Mesh::Sphere, sphereDepth}, Case{MeshRenderer::Mesh::Capsule, capsuleDepth},
                          Case{MeshRenderer::Mesh::Cylinder, cylinderDepth}}) {
        const auto& levels = PrimitiveMesh::Levels(c.mesh);
        ASSERT_GE(levels.size(), 3u);
        EXPECT_EQ(levels.front().mesh, &PrimitiveMesh::Get(c.mesh));
        for (size_t l = 0; l < levels.size(); ++l) {
            const PrimitiveMesh& m = *levels[l].mesh;
            if (l > 0) {
                EXPECT_GT(levels[l].error, levels[l - 1].error);
                EXPECT_LT(m.indices.size(), levels[l - 1].mesh->indices.size());
            }
            EXPECT_NEAR(m.boundsMax.x, 0.5f, 1e-3f);
            float deepest = 0.0f;
            for (size_t i = 0; i < m.indices.size(); i += 3) {
                const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], d = m.positions[m.indices[i + 2]];
                const Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
                ASSERT_GE(glm::dot(glm::cross(b - a, d - a), n), 0.0f) << static_cast<int>(c.mesh) << " level " << l;
                for (int u = 0; u <= 4; ++u)
                    for (int v = 0; u + v <= 4; ++v) {
                        const Vec3 p = a + (b - a) * (static_cast<float>(u) / 4.0f) + (d - a) * (static_cast<float>(v) / 4.0f);
                        const float depth = c.depth(p);
                        ASSERT_GE(depth, -1e-4f) << static_cast<int>(c.mesh) << " level " << l;
                        deepest = std::max(deepest, depth);
                    }
            }
            EXPECT_LE(deepest, levels[l].error + 1e-4f) << static_cast<int>(c.mesh) << " level " << l;
            // The bound is not loose either: the facets' middles come near it.
            EXPECT_GE(deepest, levels[l].error * 0.5f) << static_cast<int>(c.mesh) << " level " << l;
        }
    }
    for (MeshRenderer::Mesh flat : {MeshRenderer::Mesh::Box, MeshRenderer::Mesh::Plane, MeshRenderer::Mesh::Quad}) {
        ASSERT_EQ(PrimitiveMesh::Levels(flat).size(), 1u);
        EXPECT_EQ(PrimitiveMesh::Levels(flat).front().error, 0.0f);
    }
}
