#pragma once
#include "engine/Math.h"
#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

// The vertex data of one piece of a loaded model, immutable once built; triangles wind so that
// cross(b − a, c − a) points out of the surface, as the built-in primitives do.
struct ModelMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices;
    // Per vertex, when pieces of several materials were merged into one mesh: the base colour
    // (times the renderer's own) and the light of its own (added to the renderer's). Empty: none.
    std::vector<Vec4> colors;
    std::vector<Vec3> emission;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    bool doubleSided = false;
    // Unique for the life of the process: the renderer keys its copy on the graphics card by it.
    const uint64_t id = NextId();

private:
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
};

} // namespace engine
