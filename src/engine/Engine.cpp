/*
 * Drives one frame at a time and owns the loaded scene. Frame turns scaled time into fixed physics
 * steps, then runs updates, rendering and deferred destruction in a set order. LoadScene only
 * notes an index, which Frame acts on last, so a scene is not replaced while its own hooks are
 * running.
 */
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include <algorithm>

namespace engine {

Engine::Engine() {
    current = this;
    audioPaused = false;
    gravity = Vec3(0.0f, -9.81f, 0.0f);
}

Engine::~Engine() {
    // The scene goes first, so code run by its teardown can still reach this engine through
    // Current().
    loaded.reset();
    if (current == this) current = nullptr;
}

Scene* Engine::ActiveScene() { return current ? current->loaded.get() : nullptr; }

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    builders.push_back({buildIndex, std::move(name), std::move(builder)});
}

void Engine::LoadSceneNow(int buildIndex) {
    const SceneEntry* entry = nullptr;
    for (const auto& e : builders)
        if (e.buildIndex == buildIndex) entry = &e;
    if (!entry) {
        Log::Error("No scene with build index " + std::to_string(buildIndex));
        return;
    }
    // The old scene is gone before the new one is constructed, and the new one is already stored
    // when its builder runs, so ActiveScene() finds it there.
    loaded.reset();
    fixedAccumulator = 0.0;
    loaded = std::make_unique<Scene>(entry->name, entry->buildIndex);
    loaded->BeginBatch();
    entry->builder(*loaded);
    loaded->EndBatch();
    if (loadedHook) loadedHook(*loaded);
}

void Engine::LoadScene(int buildIndex) { pendingLoad = buildIndex; }

void Engine::LoadScene(std::string_view name) {
    for (const auto& e : builders)
        if (e.name == name) pendingLoad = e.buildIndex;
}

void Engine::Frame(float dt) {
    Time::BeginFrame(dt);
    if (inputHook) inputHook();
    Input::BeginFrame();
    Scene* s = loaded.get();
    if (s) {
        s->RunStarts();
        // Fixed steps follow scaled time, so time scale 0 stops physics.
        fixedAccumulator += static_cast<double>(Time::DeltaTime());
        int steps = 0;
        // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over, giving an
        // alpha of 0.5. The small tolerance keeps rounding error from delaying a step that is due.
        while (fixedAccumulator >= Time::FixedDeltaTime - 1e-7 && steps < 8) {
            fixedAccumulator -= Time::FixedDeltaTime;
            ++steps;
            Time::SetInFixedStep(true);
            s->RunFixedUpdate();
            s->StepSystems(Time::FixedDeltaTime);
            Time::SetInFixedStep(false);
        }
        if (steps == 8) fixedAccumulator = 0.0; // drop what a stall would otherwise pile up
        double alpha = fixedAccumulator / static_cast<double>(Time::FixedDeltaTime);
        // The tolerance can leave the remainder slightly below zero, hence the lower clamp.
        s->AfterFixedSteps(static_cast<float>(std::clamp(alpha, 0.0, 0.99999)));
        s->RunUpdate();
        s->RunDelayed();
        s->RunLateUpdate();
    }
    if (renderHook) renderHook();
    if (s) s->FlushDestroys();
    if (pendingLoad >= 0) {
        int index = pendingLoad;
        // Cleared before loading, so a request made by the new scene's builder survives until the
        // next frame.
        pendingLoad = -1;
        LoadSceneNow(index);
    }
}

} // namespace engine
