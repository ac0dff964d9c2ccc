/*
 * Stateless functions that shape each seat's and the bot's input, and derive the ice pull, engine
 * pitch and view centring from values passed in by the caller.
 */
#include "game/plane/PlaneSteeringRules.h"
#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The signed angle in (−180, 180] that turns `from` onto `to`.
float DeltaAngle(float from, float to) {
    // fmod keeps the sign of its first argument, so d lies within ±360 and one correction is
    // enough. From 350 to 10 it gives -340, which becomes 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

} // namespace

engine::Vec2 PlaneSteeringRules::FirstSeatInput(engine::Vec2 steer, bool navigator) {
    return navigator ? steer * NavigatorFactor : steer;
}

engine::Vec2 PlaneSteeringRules::SecondSeatInput(engine::Vec2 steer, bool navigator) {
    const engine::Vec2 clamped(std::clamp(steer.x, -1.0f, 1.0f), std::clamp(steer.y, -1.0f, 1.0f));
    return navigator ? clamped * NavigatorFactor : clamped;
}

engine::Vec2 PlaneSteeringRules::LimitBotInput(engine::Vec2 input) {
    // One non-finite axis discards the whole input. Otherwise direction is kept: (1.5, 2) has
    // length 2.5 and becomes (0.45, 0.6).
    if (!std::isfinite(input.x) || !std::isfinite(input.y)) return engine::Vec2(0.0f);
    const float length = std::sqrt(input.x * input.x + input.y * input.y);
    return length > MaxBotInput ? input * (MaxBotInput / length) : input;
}

float PlaneSteeringRules::IcePull(const std::vector<bool>& ice) {
    // A list shorter than four entries reads as no ice at the absent spots.
    auto at = [&](size_t i) { return i < ice.size() && ice[i]; };
    float pull = 0.0f;
    if (at(0) || at(1)) pull -= 1.0f;
    if (at(2) || at(3)) pull += 1.0f;
    return pull;
}

float PlaneSteeringRules::EnginePitch(engine::Vec2 previous, engine::Vec2 current, float deltaTime, float sensitivity) {
    const engine::Vec2 d = current - previous;
    const float moved = std::sqrt(d.x * d.x + d.y * d.y);
    // The floor keeps a zero frame time from dividing by zero. A move of 0.01 in 0.02 s at
    // sensitivity 1.5 gives 0.75, hence a pitch of 1.325.
    float rate = sensitivity * moved / std::max(deltaTime, 0.0001f);
    if (!std::isfinite(rate)) rate = 1.0f;
    return MinPitch + PitchRange * std::clamp(rate, 0.0f, 1.0f);
}

engine::Vec2 PlaneSteeringRules::CentredLook(engine::Vec2 look, engine::Vec2 lookDelta, engine::Vec2 steering,
                                             float deltaTime, float centeringSpeed, float restPitch, float seatYaw) {
    if (steering.x * steering.x + steering.y * steering.y < 0.01f) return look;
    if (lookDelta.x * lookDelta.x + lookDelta.y * lookDelta.y > 0.0001f) return look;
    // The exponential makes the easing independent of frame rate. Speed 5 over 0.02 s covers about
    // 9.5% of the remaining angle.
    const float f = centeringSpeed > 0.0f ? std::clamp(1.0f - std::exp(-centeringSpeed * deltaTime), 0.0f, 1.0f) : 0.0f;
    return engine::Vec2(look.x + f * DeltaAngle(look.x, restPitch), look.y + f * DeltaAngle(look.y, seatYaw));
}

} // namespace game
