#pragma once
#include "engine/Math.h"
#include "game/passengers/PassengerReaction.h"

namespace game {

// The bone offsets (degrees) and face factors a passenger's mood adds on top of its animation.
// Pitch turns about the face's right axis, yaw about world up, roll about the face's forward.
class PassengerExpression {
public:
    struct Offsets {
        engine::Vec3 head{0.0f};      // pitch, yaw, roll
        float chestPitch = 0.0f;
        float shoulderRoll = 0.0f;    // left shoulder rolls by −s, right by s
        engine::Vec2 leftArm{0.0f};   // upper arm pitch, roll
        engine::Vec2 rightArm{0.0f};
        engine::Vec2 leftForearm{0.0f};
        engine::Vec2 rightForearm{0.0f};
        float eyeScale = 1.0f;
        float browAngle = 0.0f;
        // No head, chest or upper-arm offset at all.
        bool IsRest() const;
    };

    struct Mood {
        PassengerReaction reaction = PassengerReaction::None;
        bool reactionBeganInPanic = false;
        // No reaction, a request open, not eating, not panicking, not distressed.
        bool asking = false;
    };

    static float Smoothstep(float x) { return x * x * (3.0f - 2.0f * x); }
    // Weight of a reaction: fades in over 0.12 s from its start and out over its last 0.3 s.
    static float Envelope(float now, float startedAt, float endsAt);
    // Offsets for a mood at e seconds into the reaction with envelope w, at game time T.
    static Offsets For(const Mood& mood, float e, float w, float T);
};

} // namespace game
