/*
 * Turns a passenger's mood into additive bone and face offsets, computed purely from the times
 * passed in, so no state is kept between calls. Envelope gives the weight that For scales its
 * reaction poses by, and IsRest tells whether the head, chest or upper arms would move. A mood
 * that matches no branch leaves the neutral offsets.
 */
#include "game/passengers/PassengerExpression.h"
#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;
using engine::Vec3;

// Squares are summed, so the limit is a combined length of 1e-5 degrees. Forearms and face factors
// are left out: each branch of For that sets them also sets a head or upper-arm offset.
bool PassengerExpression::Offsets::IsRest() const {
    float sum = glm::dot(head, head) + chestPitch * chestPitch + glm::dot(leftArm, leftArm) + glm::dot(rightArm, rightArm);
    return sum < 1e-10f;
}

float PassengerExpression::Envelope(float now, float startedAt, float endsAt) {
    const float e = std::max(0.0f, now - startedAt);
    const float rise = Smoothstep(std::clamp(e / 0.12f, 0.0f, 1.0f));
    // At 0.15 s before the end the ratio is 0.5, Smoothstep gives 0.5, and the weight is half the
    // rise. A reaction shorter than 0.42 s has overlapping ramps and never reaches full weight.
    const float fall = Smoothstep(std::clamp((now - endsAt + 0.3f) / 0.3f, 0.0f, 1.0f));
    return rise * (1.0f - fall);
}

PassengerExpression::Offsets PassengerExpression::For(const Mood& mood, float e, float w, float T) {
    Offsets o;
    const float t = std::sin(10.0f * e);
    const float a = std::exp(-4.0f * e);
    // A panic reaction that began while the passenger was already panicking gets no offsets here.
    const bool startled = mood.reaction == PassengerReaction::Startled ||
                          (mood.reaction == PassengerReaction::Panicked && !mood.reactionBeganInPanic);
    if (startled) {
        // The startled pose relaxes from 1.0 towards 0.2 (about 0.49 after half a second), while
        // panic holds 0.85.
        const float m = mood.reaction == PassengerReaction::Startled ? 0.8f * std::exp(-2.0f * e) + 0.2f : 0.85f;
        const float k = w * m;
        o.head = Vec3(-8.0f * a * w, 2.0f * k * std::sin(5.0f * e), 0.0f);
        o.chestPitch = -1.5f * a * w;
        o.shoulderRoll = 4.0f * k; // left −4k, right 4k
        o.leftArm = Vec2(-26.0f * k, -8.0f * k);
        o.rightArm = Vec2(-26.0f * k, 8.0f * k);
        o.leftForearm = Vec2(-42.0f * k, -8.0f * k);
        o.rightForearm = Vec2(-42.0f * k, 8.0f * k);
        o.eyeScale = 1.0f + 0.12f * k;
        o.browAngle = -12.0f * k;
    } else if (mood.reaction == PassengerReaction::Frowning) {
        o.head = Vec3(3.0f * w, 5.0f * w * std::sin(4.0f * e), 0.0f);
        o.rightArm = Vec2(-10.0f * w, 0.0f);
        o.rightForearm = Vec2(-20.0f * w, 0.0f);
        o.eyeScale = 1.0f - 0.3f * std::min(w, 1.0f);
        o.browAngle = 22.0f * w;
    } else if (mood.reaction == PassengerReaction::Laughing) {
        o.head = Vec3((1.6f * t - 3.0f) * w, 0.0f, 0.7f * t * w);
        o.chestPitch = 0.8f * t * w;
        o.shoulderRoll = (t + 1.5f) * w;
        o.leftArm = Vec2(-10.0f * w, 0.0f);
        o.rightArm = Vec2(-10.0f * w, 0.0f);
        o.leftForearm = Vec2(-18.0f * w, 0.0f);
        o.rightForearm = Vec2(-18.0f * w, 0.0f);
        o.eyeScale = 1.0f - 0.6f * std::min(w, 1.0f);
        o.browAngle = -8.0f * w;
    } else if (mood.reaction == PassengerReaction::None && mood.asking) {
        // Asking has no reaction start, so it runs on game time and ignores e and w. The factor g
        // stays within 0.4 to 0.8.
        const float g = 0.6f + 0.2f * std::sin(2.0f * T);
        o.head = Vec3(2.0f + std::sin(2.5f * T), 0.0f, 0.0f);
        o.rightArm = Vec2(-18.0f * g, 0.0f);
        o.rightForearm = Vec2(-35.0f * g, 0.0f);
        o.browAngle = -10.0f;
    }
    return o;
}

} // namespace game
