#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// Waits a routine can take with co_await.
struct WaitSeconds { float seconds; };     // game time: stands still at time scale 0
struct WaitRealSeconds { float seconds; }; // unscaled real time: runs on while time is stopped
struct NextFrame {};
struct WaitUntil { std::function<bool()> condition; };

// A C++20 coroutine run by the scene after the per-frame work.
class Routine {
public:
    enum class WaitKind : uint8_t { None, GameTime, RealTime, Frame, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;
        int64_t frame = 0;
        std::function<bool()> condition;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        // True when the current wait is over.
        bool Ready() const;
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    std::coroutine_handle<promise_type> Release() { return std::exchange(handle, {}); }

private:
    std::coroutine_handle<promise_type> handle;
};

// Names a running routine so it can be stopped; 0 is none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

} // namespace engine
