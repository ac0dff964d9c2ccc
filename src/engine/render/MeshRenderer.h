#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Surface look of a drawn mesh.
struct Material {
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; // alpha below 1 draws it transparent
    Vec3 emissive{0.0f};                 // light of its own, added after lighting
    float smoothness = 0.2f;
    bool unlit = false;
};

// Draws one primitive mesh with a material at its object's transform (scale sizes the mesh:
// a unit box, a sphere and cylinder of diameter 1, a capsule 2 high and 1 wide, a 1 × 1 plane).
class MeshRenderer : public Component {
public:
    enum class Mesh { Box, Sphere, Capsule, Cylinder, Plane, Quad };

    Mesh mesh = Mesh::Box;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;

    MeshRenderer() = default;
    MeshRenderer(Mesh m, Vec4 color) : mesh(m) { material.color = color; }
};

} // namespace engine
