/*
 * Loads a single scene into a fresh engine and steps it by frames of a given length, so results do
 * not depend on real time.
 */
#pragma once
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include <functional>

// A registered one-scene engine driven by fixed frames.
class FlowEngine {
public:
    explicit FlowEngine(std::function<void(engine::Scene&)> build) {
        engine::Time::Reset();
        engine::Engine::SetAudioPaused(false);
        engine.RegisterScene(0, "FlowTest", std::move(build));
        engine.LoadSceneNow(0);
    }
    ~FlowEngine() {
        // Time scale and audio pause are global and would otherwise leak into the next test.
        engine::Time::SetTimeScale(1.0f);
        engine::Engine::SetAudioPaused(false);
    }
    engine::Scene& scene() { return *engine.scene(); }
    void Frames(int n, float dt = engine::Time::FixedDeltaTime) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    void Run(float seconds, float dt = 0.05f) {
        // Rounds up to whole frames; the 1e-4 keeps summing errors from adding one, so 1 s at 0.05
        // gives 20.
        for (float t = 0; t < seconds - 1e-4f; t += dt) engine.Frame(dt);
    }
    engine::Engine engine;
};
