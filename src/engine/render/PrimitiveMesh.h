#pragma once
#include "engine/Math.h"
#include "engine/render/MeshRenderer.h"
#include <cstdint>
#include <vector>

namespace engine {

// The vertex data of a built-in primitive, made once; triangles wind so that
// cross(b − a, c − a) points out of the surface.
struct PrimitiveMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};

    // One level of detail: the shape with fewer segments, and the farthest its surface strays
    // from the true shape, in the primitive's own units (a sphere of diameter 1).
    struct Level {
        const PrimitiveMesh* mesh;
        float error;
    };

    static const PrimitiveMesh& Get(MeshRenderer::Mesh mesh);
    // The levels of detail from the finest (Get's mesh) to the coarsest, for what is drawn small:
    // far away, or into the shadow map. The flat shapes have only the one.
    static const std::vector<Level>& Levels(MeshRenderer::Mesh mesh);
};

} // namespace engine
