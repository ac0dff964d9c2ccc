#pragma once
#include "engine/Math.h"
#include "game/flow/NetworkBehaviour.h"

namespace game {

// Mirrors the object's pose into the interpolated fields when spawned and on every Render.
class NetworkTransform : public NetworkBehaviour {
public:
    bool syncPosition = true;
    bool syncRotation = true;
    engine::Vec3 InterpolatedPosition{0.0f};
    engine::Quat InterpolatedRotation{1, 0, 0, 0};

    void Spawned() override;
    void Render() override;
};

} // namespace game
