/*
 * Each frame this reads the second seat's stick and stores it for PlaneSteering::Update, which
 * adds it to the shared command through Horizontal and Vertical. PlaneSteering::ResumeCameraMotion
 * also writes this state, zeroing it through SetInput.
 */
#include "game/plane/PlaneSteering2.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "game/bots/Bot.h"
#include "game/flow/GameManager.h"
#include "game/plane/PlaneSteering.h"
#include "game/plane/PlaneSteeringRules.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

namespace game {

void PlaneSteering2::SetInput(float h, float v) {
    horizontal = h;
    vertical = v;
}

void PlaneSteering2::Update() {
    GameManager* gm = GameManager::Instance;
    if (gm && gm->IsExitPaused()) return;
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    imInBox = gm && gm->GameStarted() && !gm->GameEnded() && PlaneSteering::ContainsPlayer(detectionPilot1.Get(), player);
    engine::Vec2 input(0.0f);
    if (imInBox)
        if (PlayerInput* in = player->PlayerInput.Get())
            input = PlaneSteeringRules::SecondSeatInput(in->_input.SteerDirection, Player::HasPassive(1));
    // Written even when the seat is empty, so leaving it returns both the stored input and the
    // stick to zero.
    SetInput(input.x, input.y);
    if (engine::Transform* stick = joystickPivot.Get())
        stick->SetLocalEulerAngles(engine::Vec3(vertical * maxTiltAngle, 0.0f, -horizontal * maxTiltAngle));
}

} // namespace game
