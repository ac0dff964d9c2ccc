/*
 * Turns the keyboard, mouse and axis state into one input snapshot per frame, and accumulates the
 * view angles. Update rebuilds the snapshot from defaults, so nothing carries over between frames
 * except lookRotation, which mouse movement adds to and SetLookAt overwrites. Outside a running
 * match, or while the exit dialog is open, it returns before reading any device.
 */
#include "game/player/PlayerInput.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/flow/GameManager.h"
#include "game/menus/Options.h"
#include "game/player/PlayerInputRules.h"

namespace game {

// Takes pitch from x and yaw from y; roll is dropped. The snapshot shows the new angles only after
// a later Update copies them.
void PlayerInput::SetLookAt(engine::Vec3 angles) {
    lookRotation = engine::Vec2(PlayerInputRules::WrapAngle(angles.x), PlayerInputRules::WrapAngle(angles.y));
}

// Leaves lookRotation alone, so clearing the input does not turn the view.
void PlayerInput::ResetInput() {
    _input = GameplayInput{};
    movedir = engine::Vec3(0.0f);
}

void PlayerInput::Start() { SetLookAt(engine::Vec3(0.0f, transform()->eulerAngles().y, 0.0f)); }

void PlayerInput::Update() {
    using engine::Input;
    using engine::KeyCode;
    _input = GameplayInput{};
    GameManager* gm = GameManager::Instance;
    // The snapshot's look stays at its default here, unlike in the pause branch below.
    if (!gm || !gm->GameStarted() || gm->GameEnded()) {
        movedir = engine::Vec3(0.0f);
        return;
    }
    if (gm->IsExitPaused()) {
        // The view holds still while the exit dialog is open.
        _input.LookRotation = lookRotation;
        movedir = engine::Vec3(0.0f);
        return;
    }

    float sx = Options::StoredSensitivity(Options::SensitivityXKey, sensX);
    float sy = Options::StoredSensitivity(Options::SensitivityYKey, sensY);
    float m = mobileLookMultiplier;

    _input.MoveDirection =
        PlayerInputRules::ClampMove(engine::Vec2(Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")));
    _input.SteerDirection = engine::Vec2(Input::GetAxis("Horz1"), Input::GetAxis("Vert1"));
    float mouseX = Input::GetAxisRaw("Mouse X");
    float mouseY = Input::GetAxisRaw("Mouse Y");
    _input.LookRotationDelta = engine::Vec2(sx * mouseX * m, sy * mouseY * m);
    // Must run before the copy into LookRotation, or the view would lag the mouse by one frame.
    lookRotation.x = PlayerInputRules::NextPitch(lookRotation.x, sy * mouseY * m);
    lookRotation.y = PlayerInputRules::NextYaw(lookRotation.y, sx * mouseX * m);
    // The plane steering's pilot-look centring takes over here once the cockpit seats exist.
    _input.LookRotation = lookRotation;

    _input.SpaceHold = Input::GetKey(KeyCode::Space);
    _input.SpaceDown = Input::GetKeyDown(KeyCode::Space);
    _input.LeftClick = Input::GetButtonDown("Fire1");
    _input.LeftClickHold = Input::GetButton("Fire1");
    // True for as long as the button is held, whereas LeftClick is true only on the frame of the
    // press.
    _input.RightClick = Input::GetButton("Fire2");
    _input.RightClickUp = Input::GetButtonUp("Fire2");
    _input.MiddleUp = Input::GetKeyUp(KeyCode::LeftShift);
    _input.GClick = Input::GetKeyDown(KeyCode::G);
    _input.FClick = Input::GetKeyDown(KeyCode::F);
    _input.A1 = Input::GetKeyUp(KeyCode::Alpha1);
    _input.A2 = Input::GetKeyUp(KeyCode::Alpha2);
    _input.A3 = Input::GetKeyUp(KeyCode::Alpha3);
    // The 2D move's y becomes z on the ground plane: (0, 1) gives (0, 0, 1).
    movedir = engine::Vec3(_input.MoveDirection.x, 0.0f, _input.MoveDirection.y);
}

} // namespace game
