#pragma once
#include "content/Layers.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/render/MeshRenderer.h"
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace content {

// Small constructors of 3D pieces: a child object at a local pose, optionally with a primitive
// look and a box collider. Rotations are Euler angles in degrees.
namespace kit {

// An empty object (a group, marker or bone) at a local position and rotation.
engine::GameObject* Node(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                         engine::Vec3 position = engine::Vec3(0.0f), engine::Vec3 euler = engine::Vec3(0.0f));
// A primitive mesh of one colour; the transform's scale is its size.
engine::GameObject* Shape(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                          engine::MeshRenderer::Mesh mesh, engine::Vec3 position, engine::Vec3 size, engine::Vec4 color,
                          engine::Vec3 euler = engine::Vec3(0.0f));
// A solid box on a layer: the transform's scale is its size, so the unit collider and unit mesh both fit.
engine::GameObject* Solid(engine::Scene& scene, const std::string& name, engine::Transform* parent, engine::Vec3 center,
                          engine::Vec3 size, engine::Vec4 color, int layer = Layers::Default);
// A solid box between two corners in the parent's space.
engine::GameObject* SolidBetween(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                                 engine::Vec3 lo, engine::Vec3 hi, engine::Vec4 color, int layer = Layers::Default);
// The object of that name somewhere below `within`, or (without one) a new node under fallbackParent.
engine::GameObject* FindOrNode(engine::Scene& scene, engine::Transform* within, const std::string& name,
                               engine::Transform* fallbackParent, engine::Vec3 position);
// A material name of a model and the colour its pieces take instead.
using Recolor = std::pair<std::string_view, engine::Vec4>;
// The packaged model (assets/models/<model>.glb) as an object under `parent` at a local pose, with
// the pieces of the named materials recoloured. Null when the model is missing or broken (it is
// reported once): the caller keeps its primitive look.
engine::GameObject* ModelLook(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                              std::string_view model, engine::Vec3 position = engine::Vec3(0.0f),
                              engine::Vec3 euler = engine::Vec3(0.0f), const std::vector<Recolor>& colors = {});
// One node of a packaged model and the object that is to show its pieces.
struct NodeLook {
    std::string_view node;
    engine::Transform* on;
};
// Draws nodes of the packaged model on objects of the game (each node's pieces on a new child
// "<node>.look" of its object, at the object's own pose, so that what moves the object moves
// them) and stops drawing the primitives they replace. False, with nothing changed, when the model
// is missing or broken (it is reported once) or lacks one of the nodes or objects.
bool DressNodes(engine::Scene& scene, std::string_view model, const std::vector<NodeLook>& looks,
                const std::vector<engine::GameObject*>& primitives, const std::vector<Recolor>& colors = {});
// The crew's gear model and its nodes (hammer, extinguisher, door gun, gun post, parachute pack).
inline constexpr const char* GearModel = "gear";
// Draws a tool (or other small fitting) by the gear model's node of that name: the node's pieces
// on a child of `tool`, at its pose, and the primitives directly below it stop drawing. False
// (primitives stay) when the model or the node is missing.
bool DressGear(engine::Scene& scene, engine::GameObject* tool, std::string_view node);
// Stops drawing an object's primitive (its collider, if any, stays): a model draws it instead.
void HidePrimitive(engine::GameObject* g);
// Puts an object and everything below it on one layer.
void SetLayerDeep(engine::GameObject* g, int layer);

} // namespace kit

} // namespace content
