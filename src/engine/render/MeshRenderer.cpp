/*
 * Lists the enabled mesh renderers in one registry and works out their bounds. WorldBounds
 * transforms the corners of the LocalBounds box on each call, so nothing cached can go stale when
 * the object moves.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/Transform.h"
#include "engine/render/ModelMesh.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
Registry<MeshRenderer>& renderers() {
    static Registry<MeshRenderer> r;
    return r;
}
} // namespace

void MeshRenderer::OnEnable() { renderers().Add(this); }
void MeshRenderer::OnDisable() { renderers().Remove(this); }
const std::vector<MeshRenderer*>& MeshRenderer::AllRenderers() { return renderers().All(); }

MeshRenderer::Bounds MeshRenderer::LocalBounds() const {
    if (modelMesh) return {(modelMesh->boundsMin + modelMesh->boundsMax) * 0.5f, (modelMesh->boundsMax - modelMesh->boundsMin) * 0.5f};
    const PrimitiveMesh& m = PrimitiveMesh::Get(mesh);
    return {(m.boundsMin + m.boundsMax) * 0.5f, (m.boundsMax - m.boundsMin) * 0.5f};
}

MeshRenderer::Bounds MeshRenderer::WorldBounds() const {
    Bounds local = LocalBounds();
    Mat4 m = transform()->LocalToWorld();
    // The box starts inside out, so the first corner replaces both limits.
    Vec3 lo(1e30f), hi(-1e30f);
    for (int k = 0; k < 8; ++k) {
        // The low three bits of k pick the sign on each axis: k = 5 gives +x, -y, +z.
        Vec3 corner = local.center + Vec3((k & 1) ? local.extents.x : -local.extents.x,
                                          (k & 2) ? local.extents.y : -local.extents.y,
                                          (k & 4) ? local.extents.z : -local.extents.z);
        Vec3 w = Vec3(m * Vec4(corner, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    // This encloses the turned box, not the mesh itself, so it can be loose: a unit box turned 45
    // degrees about one axis becomes about 1.41 wide.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

} // namespace engine
