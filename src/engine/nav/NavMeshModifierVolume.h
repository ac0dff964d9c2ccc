#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A box (in its object's local space) whose floor gets another area when the nav mesh is baked;
// area NavMesh::NotWalkable cuts it out (the floor in front of seats, where passengers' legs are).
class NavMeshModifierVolume : public Component {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    int area = 1;

    NavMeshModifierVolume() = default;
    NavMeshModifierVolume(Vec3 boxSize, Vec3 boxCenter, int areaIndex) : center(boxCenter), size(boxSize), area(areaIndex) {}
};

} // namespace engine
