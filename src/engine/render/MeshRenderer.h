#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include <memory>
#include <vector>

namespace engine {

struct ModelMesh;

// Surface look of a drawn mesh.
struct Material {
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; // alpha below 1 draws it transparent
    Vec3 emissive{0.0f};                 // light of its own, added after lighting
    float smoothness = 0.2f;
    bool unlit = false;
};

// Draws one primitive mesh with a material at its object's transform (scale sizes the mesh:
// a unit box, a sphere of diameter 1, a cylinder 1 wide and 2 high, a capsule 2 high and 1 wide,
// a 1 × 1 plane facing +y, a 1 × 1 quad facing −z), or a piece of a loaded model in its own size.
class MeshRenderer : public Component {
public:
    enum class Mesh { Box, Sphere, Capsule, Cylinder, Plane, Quad };
    // An axis-aligned box by centre and half size.
    struct Bounds {
        Vec3 center{0.0f};
        Vec3 extents{0.0f};
        Vec3 min() const { return center - extents; }
        Vec3 max() const { return center + extents; }
    };

    Mesh mesh = Mesh::Box;
    // A model's piece drawn instead of the primitive when set.
    std::shared_ptr<const ModelMesh> modelMesh;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;

    MeshRenderer() = default;
    MeshRenderer(Mesh m, Vec4 color) : mesh(m) { material.color = color; }
    MeshRenderer(std::shared_ptr<const ModelMesh> piece, const Material& look)
        : modelMesh(std::move(piece)), material(look) {}

    // The mesh's own bounding box (before the transform).
    Bounds LocalBounds() const;
    // The world-aligned box around the transformed mesh bounds.
    Bounds WorldBounds() const;

    // Every enabled mesh renderer on an active object, in enable order.
    static const std::vector<MeshRenderer*>& AllRenderers();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
