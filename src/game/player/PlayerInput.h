#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "game/player/GameplayInput.h"

namespace game {

// Samples the controls once per frame into a GameplayInput record and owns the look direction.
class PlayerInput : public engine::Component {
public:
    GameplayInput _input;
    // (MoveDirection x, 0, MoveDirection y).
    engine::Vec3 movedir{0.0f};
    // Yaw and pitch sensitivity used when none is stored.
    float sensX = 3.0f;
    float sensY = 3.0f;
    // Scales every look input; authored range 0.05 to 1.
    float mobileLookMultiplier = 0.5f;
    // x = pitch, y = yaw, in degrees.
    engine::Vec2 lookRotation{0.0f};

    GameplayInput CurrentInput() const { return _input; }
    // Looks along Euler angles (x pitch, y yaw, both wrapped into -180…180; z ignored).
    void SetLookAt(engine::Vec3 angles);
    // Clears this frame's record and movedir; the look direction stays.
    void ResetInput();

    int ExecutionOrder() const override { return -100; }
    void Start() override;
    void Update() override;
};

} // namespace game
