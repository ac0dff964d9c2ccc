#pragma once
#include "engine/Math.h"

namespace game {

// One frame of sampled controls, copied to every reader (character, gun, HUD, plane steering).
struct GameplayInput {
    // x = yaw change, y = pitch input, both already scaled by the look sensitivity.
    engine::Vec2 LookRotationDelta{0.0f};
    // x = pitch, y = yaw of the view, in degrees.
    engine::Vec2 LookRotation{0.0f};
    // x = sideways, y = forwards; length at most 1.
    engine::Vec2 MoveDirection{0.0f};
    engine::Vec2 SteerDirection{0.0f};
    bool SpaceHold = false;
    bool SpaceDown = false;
    bool RightClick = false;
    bool RightClickUp = false;
    bool LeftClick = false;
    bool LeftClickHold = false;
    bool MiddleUp = false;
    bool GClick = false;
    bool FClick = false;
    bool A1 = false;
    bool A2 = false;
    bool A3 = false;
};

} // namespace game
