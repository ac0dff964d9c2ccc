#pragma once
#include "engine/Math.h"
#include <vector>

namespace game {

// The crew mates' pure rules: the pilot's steering choice and the patrol walk order.
class BotRules {
public:
    static constexpr float MaxIceSteer = 0.75f;
    static constexpr float IceSteer = 0.6f;
    static constexpr float ThreatClimbShare = 0.4f;

    // Gentle wander of an idle pilot: x = 0.08 sin(0.35 t + id), y = 0.04 sin(0.27 t).
    static engine::Vec2 IdleWander(float gameTime, int objectId);
    // Dodge of the nearest threat ahead: away from its side (right or on the axis: −strength,
    // left: +strength) and from its height (above: −0.4 strength, else +0.4 strength).
    static engine::Vec2 DodgeThreat(float strength, float right, float up);
    // Wing ice pulls towards the iced side: x − 0.6 (left + right), left = −1 while ice 0 or 1
    // is present, right = 1 while ice 2 or 3 is; clamped to ±0.75. Fewer than four slots: x unchanged.
    static float ApplyIce(float x, const std::vector<bool>& ice);
    // Whether patrol point z may be walked to: during a flight not more than 4 m behind the cabin point.
    static bool PatrolPointAllowed(bool flightActive, float pointZ, float cabinZ);
    // Index of the k-th try of a cyclic walk over count points from start (count must be > 0).
    static int PatrolIndex(int start, int k, int count) { return (start + k) % count; }
    // Seconds a gunner watches with no enemy: uniform in [max(0, min), max(min, max)] at draw 0 … 1.
    static float ObservationSeconds(engine::Vec2 range, float draw01);
    // The pilot's shift length: [max(1, min), max of that and max] at draw 0 … 1.
    static float ShiftSeconds(engine::Vec2 range, float draw01);
    // A gunner's sweep while watching: 12 sin(1.2 t) degrees about the vertical.
    static float SweepDegrees(float gameTime);
};

} // namespace game
