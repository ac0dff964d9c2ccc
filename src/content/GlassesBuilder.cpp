/*
 * Builds the wearable glasses from a table: each row gives the lens shape, size and colours of one
 * pair, and BuildGlassesSet turns it into two lenses and a bridge under the head.
 */
#include "content/GlassesBuilder.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace content {

namespace {
using engine::MeshRenderer;
using engine::Vec3;
using engine::Vec4;

struct Pair {
    MeshRenderer::Mesh lens;
    Vec3 lensSize;
    Vec4 lensColor;
    Vec4 frameColor;
};
// Round dark, square gold, wide sport, pink hearts.
constexpr Pair Pairs[] = {
    {MeshRenderer::Mesh::Sphere, {0.09f, 0.09f, 0.03f}, {0.08f, 0.08f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 1}},
    {MeshRenderer::Mesh::Box, {0.1f, 0.08f, 0.02f}, {0.55f, 0.75f, 0.95f, 1}, {0.95f, 0.75f, 0.2f, 1}},
    {MeshRenderer::Mesh::Box, {0.14f, 0.06f, 0.02f}, {0.95f, 0.35f, 0.1f, 1}, {0.15f, 0.15f, 0.18f, 1}},
    {MeshRenderer::Mesh::Sphere, {0.1f, 0.08f, 0.03f}, {1.0f, 0.45f, 0.7f, 1}, {0.9f, 0.9f, 0.95f, 1}},
};
} // namespace

// Taken from the table, so a new row is counted and built without further changes.
int GlassesCount() { return static_cast<int>(std::size(Pairs)); }

engine::GameObject* BuildGlassesSet(engine::Scene& scene, engine::Transform* head) {
    engine::GameObject* set = kit::Node(scene, "Glasses", head, Vec3(0, 0.17f, 0.15f));
    for (int i = 0; i < GlassesCount(); ++i) {
        const Pair& p = Pairs[i];
        engine::GameObject* pair = kit::Node(scene, "GlassesPair_" + std::to_string(i), set->transform());
        // Lens centres are 0.13 apart. The sport pair's lenses are 0.14 wide, so they overlap by
        // 0.01 in the middle and read as one visor.
        for (float side : {-1.0f, 1.0f})
            kit::Shape(scene, side < 0 ? "LensL" : "LensR", pair->transform(), p.lens, Vec3(0.065f * side, 0, 0),
                       p.lensSize, p.lensColor);
        kit::Shape(scene, "Bridge", pair->transform(), MeshRenderer::Mesh::Box, Vec3(0, 0.01f, 0),
                   Vec3(0.05f, 0.015f, 0.015f), p.frameColor);
        // Each pair is hidden on its own while the set stays active, so showing one pair is
        // enough.
        pair->SetActive(false);
    }
    return set;
}

} // namespace content
