#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include <span>
#include <vector>

namespace engine {

// A polyline drawn as a camera-facing ribbon (the grapple rope). Points are in world space, or
// in the object's own space when useWorldSpace is off.
class LineRenderer : public Component {
public:
    bool useWorldSpace = true;
    float startWidth = 0.05f;
    float endWidth = 0.05f;
    Vec4 startColor{1.0f};
    Vec4 endColor{1.0f};
    bool unlit = true;

    int positionCount() const { return static_cast<int>(points.size()); }
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (reads give zero).
    void SetPosition(int index, Vec3 p);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::span<const Vec3> list);
    // A point in world space, whichever space the points are kept in.
    Vec3 WorldPosition(int index) const;

    static const std::vector<LineRenderer*>& AllLines();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vec3> points;
};

} // namespace engine
