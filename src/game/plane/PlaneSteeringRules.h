#pragma once
#include "engine/Math.h"
#include <vector>

namespace game {

// The arithmetic of steering the plane from the cockpit seats, without a scene.
class PlaneSteeringRules {
public:
    static constexpr float NavigatorFactor = 1.3f;
    static constexpr float MaxBotInput = 0.75f;
    static constexpr float MinPitch = 0.8f;
    static constexpr float PitchRange = 0.7f;

    // The first seat's stick: the steering direction, boosted by the navigator passive.
    static engine::Vec2 FirstSeatInput(engine::Vec2 steer, bool navigator);
    // The second seat clamps each axis to [−1, 1] before the navigator boost.
    static engine::Vec2 SecondSeatInput(engine::Vec2 steer, bool navigator);
    // A bot's input, scaled down to length 0.75 when longer.
    static engine::Vec2 LimitBotInput(engine::Vec2 input);
    // The sideways pull of wing ice: −1 for ice at spot 0 or 1 (left wing), +1 for spot 2 or 3
    // (right wing); both wings cancel out.
    static float IcePull(const std::vector<bool>& ice);
    // Engine pitch 0.8 … 1.5 from how fast the damped steering pair moved this frame.
    static float EnginePitch(engine::Vec2 previous, engine::Vec2 current, float deltaTime, float sensitivity);
    // The pilot's look (pitch, yaw) eased towards the rest pitch and the seat's yaw while the
    // player steers without moving the view; unchanged otherwise.
    static engine::Vec2 CentredLook(engine::Vec2 look, engine::Vec2 lookDelta, engine::Vec2 steering, float deltaTime,
                                    float centeringSpeed, float restPitch, float seatYaw);
};

} // namespace game
