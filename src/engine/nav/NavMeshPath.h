#pragma once
#include "engine/Math.h"
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A planned route over the navigation mesh: its corner points from start to end. Reusing one
// object for every plan allocates nothing once its buffers have grown.
class NavMeshPath {
public:
    NavMeshPath() {
        cornerList.reserve(32);
        polys.reserve(128);
    }
    NavMeshPathStatus status() const { return pathStatus; }
    const std::vector<Vec3>& corners() const { return cornerList; }
    int GetCornersNonAlloc(std::span<Vec3> out) const {
        size_t n = std::min(out.size(), cornerList.size());
        for (size_t i = 0; i < n; ++i) out[i] = cornerList[i];
        return static_cast<int>(n);
    }
    // Length along the corners.
    float Length() const {
        float d = 0.0f;
        for (size_t i = 1; i < cornerList.size(); ++i) d += glm::distance(cornerList[i - 1], cornerList[i]);
        return d;
    }
    void ClearCorners() {
        cornerList.clear();
        polys.clear();
        pathStatus = NavMeshPathStatus::PathInvalid;
    }

private:
    friend class NavMeshWorld;
    friend class NavMeshAgent;
    NavMeshPathStatus pathStatus = NavMeshPathStatus::PathInvalid;
    std::vector<Vec3> cornerList;
    std::vector<uint64_t> polys; // the mesh polygons the route crosses
};

// Result of a navigation-mesh query.
struct NavMeshHit {
    Vec3 position{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    int mask = 0; // area bit of the polygon found
    bool hit = false;
};

} // namespace engine
