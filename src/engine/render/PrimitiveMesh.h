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

    static const PrimitiveMesh& Get(MeshRenderer::Mesh mesh);
    // The same shape with half the segments each way, for what is drawn small: far away, or into
    // the shadow map. Only the round shapes differ from Get.
    static const PrimitiveMesh& GetCoarse(MeshRenderer::Mesh mesh);
    static bool HasCoarse(MeshRenderer::Mesh mesh);
};

} // namespace engine
