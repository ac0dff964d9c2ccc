/*
 * Stores the points of a line and lists the enabled lines in one registry. Single-point access
 * checks the index.
 */
#include "engine/render/LineRenderer.h"
#include "engine/Transform.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
Registry<LineRenderer>& lines() {
    static Registry<LineRenderer> r;
    return r;
}
} // namespace

void LineRenderer::OnEnable() { lines().Add(this); }
void LineRenderer::OnDisable() { lines().Remove(this); }
const std::vector<LineRenderer*>& LineRenderer::AllLines() { return lines().All(); }

// A negative count empties the line; growing keeps the old points and adds zeros.
void LineRenderer::SetPositionCount(int count) { points.resize(static_cast<size_t>(std::max(0, count)), Vec3(0.0f)); }

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index >= 0 && index < positionCount()) points[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? points[static_cast<size_t>(index)] : Vec3(0.0f);
}

void LineRenderer::SetPositions(std::span<const Vec3> list) { points.assign(list.begin(), list.end()); }

Vec3 LineRenderer::WorldPosition(int index) const {
    Vec3 p = GetPosition(index);
    // An out-of-range index reads as zero and is then transformed like any other point, so the
    // result need not be zero.
    return useWorldSpace ? p : transform()->TransformPoint(p);
}

} // namespace engine
