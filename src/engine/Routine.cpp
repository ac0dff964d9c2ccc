/*
 * Turns each co_await into a stored wait and suspends the routine. The await_transform overloads
 * record the kind, the current frame and a deadline or condition; the scene polls Ready and
 * resumes the routine once it answers true.
 */
#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::GameTime;
    frame = Time::FrameCount();
    // For zero or negative seconds the deadline has already passed, yet the frame test in Ready
    // still holds the routine until the next frame.
    until = Time::TimeAsDouble() + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = WaitKind::RealTime;
    frame = Time::FrameCount();
    until = Time::RealtimeAsDouble() + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    frame = Time::FrameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    frame = Time::FrameCount();
    condition = std::move(w.condition);
    return {};
}

bool Routine::promise_type::Ready() const {
    // Every wait lasts at least until the next frame.
    if (wait != WaitKind::None && Time::FrameCount() <= frame) return false;
    switch (wait) {
    case WaitKind::None: return true;
    case WaitKind::GameTime: return Time::TimeAsDouble() >= until;
    case WaitKind::RealTime: return Time::RealtimeAsDouble() >= until;
    case WaitKind::Frame: return Time::FrameCount() > frame;
    // An empty condition counts as met, so it waits like NextFrame.
    case WaitKind::Until: return !condition || condition();
    }
    return true;
}

} // namespace engine
