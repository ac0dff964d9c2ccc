#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/CameraShake.h"
#include <array>

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class Bot;
class Player;
class PlaneSteering2;

// The first cockpit seat: adds up both seats' sticks and a bot pilot's input into one steering
// command, lets wing ice pull the plane aside, feeds the command to the outside scene and the
// cockpit camera rig, shakes the view while steering and sets the engine sound's pitch.
class PlaneSteering : public engine::Component {
public:
    engine::Ref<PlaneSteering2> steer2;
    engine::Ref<engine::Transform> joystickPivot;
    float maxTiltAngle = 30.0f;
    engine::Ref<engine::Animator> camSteerAnim;
    engine::Ref<engine::Animator> scenarioAnim;
    float animatorSmoothTime = 3.0f;
    // Share of the steering the camera rig follows while the player pilots.
    float pilotCameraTiltMultiplier = 0.15f;
    float pilotViewPitch = -5.0f;
    float pilotViewCenteringSpeed = 5.0f;
    engine::Ref<engine::GameObject> detectionPilot1;
    float currentHorizontal = 0.0f;
    float currentVertical = 0.0f;
    bool isMoving = false;
    float DeltaSensitivity = 1.5f;
    bool imInBox = false;
    engine::CameraShake::Handle steeringShake;
    engine::Vec2 previousTilt{0.0f};
    engine::Quat cameraRestRotation{1, 0, 0, 0};
    engine::Ref<Bot> botPilot;
    engine::Vec2 botInput{0.0f};

    static inline PlaneSteering* Instance = nullptr;

    bool IsLocalPilot() const;
    // The local player stands in either seat's volume now.
    bool HasPlayerPilot() const;
    bool TryAssignBot(Bot* bot);
    void SetBotInput(Bot* bot, engine::Vec2 input);
    void ReleaseBot(Bot* bot);
    Bot* BotPilot() const { return botPilot.Get(); }
    // The player's look (pitch, yaw) after the automatic centring while piloting.
    engine::Vec2 AdjustPilotLook(engine::Vec2 look, engine::Vec2 lookDelta, engine::Vec2 steering, float deltaTime) const;
    void StopCameraMotion();
    void ResumeCameraMotion();
    // Whether the player's colliders overlap the seat volume (box at the region, half its scale).
    static bool ContainsPlayer(const engine::GameObject* region, const Player* player);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool BotUsable(const Bot* bot) const;
    void StopShake(float fade);
    static std::array<engine::Collider*, 64> pilotOverlaps;
};

} // namespace game
