/*
 * Forwards mesh queries to the navigation world of the active scene, looked up anew on each call.
 * The caller's hit or path is cleared first, so no old result survives a failure.
 */
#include "engine/nav/NavMesh.h"
#include "engine/Engine.h"
#include "engine/nav/NavMeshWorld.h"

namespace engine {

namespace {
NavMeshWorld* ActiveNav() {
    Scene* s = Engine::ActiveScene();
    return s ? s->FindSystem<NavMeshWorld>() : nullptr;
}
} // namespace

bool NavMesh::SamplePosition(Vec3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    NavMeshWorld* w = ActiveNav();
    return w && w->SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(Vec3 sourcePosition, Vec3 targetPosition, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    NavMeshWorld* w = ActiveNav();
    return w && w->CalculatePath(sourcePosition, targetPosition, areaMask, path);
}

bool NavMesh::Raycast(Vec3 sourcePosition, Vec3 targetPosition, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    NavMeshWorld* w = ActiveNav();
    if (!w) {
        // Without a navigation world the line counts as blocked at its start, so a caller that
        // advances only on false stays put.
        hit.position = sourcePosition;
        hit.hit = true;
        return true;
    }
    return w->Raycast(sourcePosition, targetPosition, hit, areaMask);
}

} // namespace engine
