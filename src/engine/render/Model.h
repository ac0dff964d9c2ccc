#pragma once
#include "engine/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelMesh.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Transform;

// A model read from a glTF 2.0 binary (.glb): its nodes, parents before children, each with a
// local pose and the pieces of mesh it shows. Only what the game draws is kept: triangle meshes
// with positions and normals, and per piece a material's base colour, emission and smoothness.
// A node's opaque pieces are merged into one mesh with their colours per vertex, so that it costs
// one draw; pieces of a material marked recolourable (extras "recolour": true) or transparent
// stay pieces of their own, so that a builder can change their colour.
class Model {
public:
    // One drawn piece: a mesh and its look. The material's name lets a builder recolour a piece.
    struct Part {
        std::shared_ptr<const ModelMesh> mesh;
        Material material;
        std::string materialName; // empty for the merged piece
    };
    struct Node {
        std::string name;
        int parent = -1; // index into the nodes, −1 for a root
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
        std::vector<Part> parts;
    };

    // Changes the look of a piece as it is placed (the material starts as the model's own).
    using Restyle = std::function<void(const Part& part, Material& look)>;

    // Reads a .glb held in memory; null with a reason when the bytes are not a model it can draw.
    // A model never reaches outside its own bytes: references to other files are refused.
    static std::shared_ptr<const Model> FromGlb(const uint8_t* data, size_t size, std::string& error);

    const std::vector<Node>& Nodes() const { return nodes; }
    // The first node of that name, or null.
    const Node* FindNode(std::string_view name) const;

    // Builds the node tree as objects under `parent` (null: a scene root), named as the nodes,
    // with the root object called `name`. Returns the root object.
    GameObject* Instantiate(Scene& scene, const std::string& name, Transform* parent,
                            const Restyle& restyle = {}) const;
    // The pieces of one node as renderers: the first on `target` itself, the others on children
    // of it. `target` must not have a renderer yet.
    static void AttachParts(Scene& scene, const Node& node, Transform* target, const Restyle& restyle = {});

private:
    std::vector<Node> nodes;
};

} // namespace engine
