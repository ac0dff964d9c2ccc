/*
 * Creates scene objects at local poses and gives them a look, either a coloured primitive or
 * pieces of a packaged model. The primitive helpers build on one another, while the model helpers
 * fetch an asset and report failure by null or false, so that a caller can build primitives first
 * and keep them as a fallback. Dressing checks every requested piece before it changes the scene,
 * then attaches the pieces and only at the end switches off the primitives' renderers.
 */
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/ModelLibrary.h"
#include <set>

namespace content::kit {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

GameObject* Node(engine::Scene& scene, const std::string& name, engine::Transform* parent, Vec3 position, Vec3 euler) {
    GameObject* g = scene.CreateObject(name, parent);
    g->transform()->SetLocalPosition(position);
    g->transform()->SetLocalEulerAngles(euler);
    return g;
}

// The size is the transform's scale, so anything parented to a shape is stretched with it; group
// parts under a plain node instead.
GameObject* Shape(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                  engine::MeshRenderer::Mesh mesh, Vec3 position, Vec3 size, Vec4 color, Vec3 euler) {
    GameObject* g = Node(scene, name, parent, position, euler);
    g->transform()->SetLocalScale(size);
    g->AddComponent<engine::MeshRenderer>(mesh, color);
    return g;
}

GameObject* Solid(engine::Scene& scene, const std::string& name, engine::Transform* parent, Vec3 center, Vec3 size,
                  Vec4 color, int layer) {
    GameObject* g = scene.CreateObject(name, parent);
    // Layer, position and scale are set before the components are added, so the collider and mesh
    // start out with their final values.
    g->SetLayer(layer);
    g->transform()->SetLocalPosition(center);
    g->transform()->SetLocalScale(size);
    g->AddComponent<engine::BoxCollider>();
    g->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box, color);
    return g;
}

GameObject* SolidBetween(engine::Scene& scene, const std::string& name, engine::Transform* parent, Vec3 lo, Vec3 hi,
                         Vec4 color, int layer) {
    // Corners (0, 0, 0) and (2, 1, 4) give centre (1, 0.5, 2) and size (2, 1, 4). Each part of lo
    // must not exceed that of hi, or the scale turns negative.
    return Solid(scene, name, parent, (lo + hi) * 0.5f, hi - lo, color, layer);
}

GameObject* FindOrNode(engine::Scene& scene, engine::Transform* within, const std::string& name,
                       engine::Transform* fallbackParent, Vec3 position) {
    // An object that is found keeps its own parent and position; the fallback parent and position
    // serve only a new node.
    if (within)
        if (engine::Transform* t = within->FindDeep(name)) return t->gameObject();
    return Node(scene, name, fallbackParent, position);
}

GameObject* ModelLook(engine::Scene& scene, const std::string& name, engine::Transform* parent, std::string_view model,
                      Vec3 position, Vec3 euler, const std::vector<Recolor>& colors) {
    auto asset = engine::ModelLibrary::Get(model);
    // Leaves before any object is created, so a failed load needs no clean-up.
    if (!asset) return nullptr;
    GameObject* g = asset->Instantiate(scene, name, parent, [&colors](const engine::Model::Part& part, engine::Material& look) {
        // The list is not cut short at a match, so if a material is named twice the later colour
        // wins.
        for (const auto& [material, color] : colors)
            if (part.materialName == material) look.color = color;
    });
    g->transform()->SetLocalPosition(position);
    g->transform()->SetLocalEulerAngles(euler);
    return g;
}

bool DressNodes(engine::Scene& scene, std::string_view model, const std::vector<NodeLook>& looks,
                const std::vector<GameObject*>& primitives, const std::vector<Recolor>& colors) {
    auto asset = engine::ModelLibrary::Get(model);
    if (!asset) return false;
    // Filled in step with looks, one entry for each, so the same index pairs a node with its
    // target below.
    std::vector<const engine::Model::Node*> nodes;
    for (const NodeLook& look : looks) {
        const engine::Model::Node* n = asset->FindNode(look.node);
        if (!look.on) return false;
        if (!n || n->parts.empty()) {
            // A model that reads but lacks a piece: named once, like a model that does not read.
            static std::set<std::string> reported;
            const std::string what = "model " + std::string(model) + ".glb has no piece \"" + std::string(look.node) + "\"";
            // insert tells whether the message is new, so building the same thing again does not
            // repeat it. The check ends at the first missing piece, and later ones go unreported
            // until that one exists.
            if (reported.insert(what).second) engine::Log::Error(what + "; drawing its primitive shape instead");
            return false;
        }
        nodes.push_back(n);
    }
    auto restyle = [&colors](const engine::Model::Part& part, engine::Material& look) {
        for (const auto& [material, color] : colors)
            if (part.materialName == material) look.color = color;
    };
    for (size_t i = 0; i < looks.size(); ++i) {
        engine::Transform* on = looks[i].on;
        GameObject* g = scene.CreateObject(std::string(looks[i].node) + ".look", on);
        // The layer is copied once; if the target changes layer afterwards, SetLayerDeep has to
        // carry the new child along.
        g->SetLayer(on->gameObject()->layer());
        engine::Model::AttachParts(scene, *nodes[i], g->transform(), restyle);
    }
    // Comes last, so the primitives vanish only when their replacements are attached. Null entries
    // are skipped.
    for (GameObject* p : primitives) HidePrimitive(p);
    return true;
}

bool DressGear(engine::Scene& scene, GameObject* tool, std::string_view node) {
    if (!tool) return false;
    // Gathered before dressing adds its own child, so the new pieces cannot end up among the
    // meshes to hide. Meshes deeper than direct children stay drawn.
    std::vector<GameObject*> primitives;
    for (engine::Transform* c : tool->transform()->Children())
        if (c->gameObject()->GetComponent<engine::MeshRenderer>()) primitives.push_back(c->gameObject());
    return DressNodes(scene, GearModel, {{node, tool->transform()}}, primitives);
}

void HidePrimitive(GameObject* g) {
    if (!g) return;
    // Only the renderer is switched off; the object stays active, and so do its children.
    if (auto* r = g->GetComponent<engine::MeshRenderer>()) r->SetEnabled(false);
}

void SetLayerDeep(GameObject* g, int layer) {
    // Expects a non-null object, and overwrites whatever layers the descendants had.
    g->SetLayer(layer);
    for (engine::Transform* child : g->transform()->Children()) SetLayerDeep(child->gameObject(), layer);
}

} // namespace content::kit
