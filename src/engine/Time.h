#pragma once
#include <cstdint>

namespace engine {

// The engine's clocks. Game time advances by frame time × time scale; real time by the frame's
// unscaled time (tests and scripted play feed fixed frame times, so both are repeatable).
class Time {
public:
    static constexpr float FixedDeltaTime = 0.02f;
    static constexpr float MaximumDeltaTime = 0.3333333f;

    // Inside a physics step this is the fixed step (scaled), otherwise the frame's scaled time.
    static float DeltaTime();
    static float UnscaledDeltaTime() { return unscaledDelta; }
    static float FixedDelta() { return FixedDeltaTime; }
    static float TimeScale() { return timeScale; }
    static void SetTimeScale(float scale);
    static float GameTime() { return static_cast<float>(gameTime); }
    static double TimeAsDouble() { return gameTime; }
    static float UnscaledTime() { return static_cast<float>(realTime); }
    static float RealtimeSinceStartup() { return static_cast<float>(realTime); }
    static double RealtimeAsDouble() { return realTime; }
    static int64_t FrameCount() { return frameCount; }
    static bool InFixedStep() { return inFixedStep; }

    // Engine side: begins a frame of dt real seconds.
    static void BeginFrame(float dt);
    static void SetInFixedStep(bool value) { inFixedStep = value; }
    static void Reset();

private:
    static inline float delta = 0.0f;
    static inline float unscaledDelta = 0.0f;
    static inline float timeScale = 1.0f;
    static inline double gameTime = 0.0;
    static inline double realTime = 0.0;
    static inline int64_t frameCount = 0;
    static inline bool inFixedStep = false;
};

} // namespace engine
