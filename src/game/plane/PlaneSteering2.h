#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

// The second cockpit seat: its stick's input joins the first seat's steering command.
class PlaneSteering2 : public engine::Component {
public:
    engine::Ref<engine::Transform> joystickPivot;
    float maxTiltAngle = 30.0f;
    // Kept for the authoring of both seats alike; the second seat does not damp.
    float animatorSmoothTime = 3.0f;
    // The seat's volume; its world scale is the box size.
    engine::Ref<engine::GameObject> detectionPilot1;
    bool imInBox = false;

    float Horizontal() const { return horizontal; }
    float Vertical() const { return vertical; }
    void SetInput(float h, float v);

    void Update() override;

private:
    float horizontal = 0.0f;
    float vertical = 0.0f;
};

} // namespace game
