#pragma once
#include "engine/Component.h"

namespace game {

// Spins its object about its own up axis.
class RotateObject : public engine::Component {
public:
    float Speed = 90.0f; // degrees per second
    bool RandomizeStart = false;

    void Start() override;
    void Update() override;
};

} // namespace game
