#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

// Bobs its object up and down around where it started, on the unscaled clock.
class UIMove : public engine::Component {
public:
    float YMove = 10.0f;
    float Speed = 5.0f;

    void Start() override;
    void Update() override;

private:
    engine::Vec3 startPosition{0.0f};
};

} // namespace game
