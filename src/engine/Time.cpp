/*
 * Advances both clocks once per frame: real time takes the whole frame, game time a capped and
 * scaled share.
 */
#include "engine/Time.h"
#include <algorithm>
#include <cmath>

namespace engine {

float Time::DeltaTime() { return inFixedStep ? FixedDeltaTime * timeScale : delta; }

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale)) scale = 1.0f;
    timeScale = std::clamp(scale, 0.0f, 100.0f);
}

void Time::BeginFrame(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    unscaledDelta = dt;
    realTime += dt;
    // The cap comes before the scale, so a 1 s frame at scale 2 adds about 0.667 s.
    delta = std::min(dt, MaximumDeltaTime) * timeScale;
    gameTime += delta;
    ++frameCount;
}

void Time::Reset() {
    delta = unscaledDelta = 0.0f;
    timeScale = 1.0f;
    gameTime = realTime = 0.0;
    frameCount = 0;
    inFixedStep = false;
}

} // namespace engine
