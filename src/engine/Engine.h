#pragma once
#include "engine/Scene.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Runs frames of the loaded scene and swaps scenes. A frame: sample input, physics steps due at
// the fixed rate, per-frame work by execution order, delayed calls and routines, late-frame work,
// render, deferred destroys, then any scene load asked for during the frame.
class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;
    using Hook = std::function<void()>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running (one per process), or null.
    static Engine* Current() { return current; }
    // The loaded scene of the running engine; null when none.
    static Scene* ActiveScene();

    // Scenes by build index, built by code.
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    // Loads now (start-up) — the previous scene is destroyed first.
    void LoadSceneNow(int buildIndex);
    // Loads at the end of the current frame.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    Scene* scene() const { return loaded.get(); }
    int SceneCount() const { return static_cast<int>(builders.size()); }

    void Frame(float dt);

    // Called at the start of every frame before input edges are latched (the shell samples
    // devices there) and after the late-frame work (the shell draws there).
    void SetInputHook(Hook hook) { inputHook = std::move(hook); }
    void SetRenderHook(Hook hook) { renderHook = std::move(hook); }
    // Called right after a scene was built.
    void SetSceneLoadedHook(std::function<void(Scene&)> hook) { loadedHook = std::move(hook); }

    // Global pause of all audio (the exit dialog); sound sources read it.
    static bool AudioPaused() { return audioPaused; }
    static void SetAudioPaused(bool paused) { audioPaused = paused; }

    // World gravity; the physics world reads it every step.
    static Vec3 Gravity() { return gravity; }
    static void SetGravity(Vec3 g) { gravity = g; }

private:
    struct SceneEntry {
        int buildIndex;
        std::string name;
        SceneBuilder builder;
    };
    static inline Engine* current = nullptr;
    static inline bool audioPaused = false;
    static inline Vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<SceneEntry> builders;
    std::unique_ptr<Scene> loaded;
    int pendingLoad = -1;
    double fixedAccumulator = 0.0;
    Hook inputHook, renderHook;
    std::function<void(Scene&)> loadedHook;
};

} // namespace engine
