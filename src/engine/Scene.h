#pragma once
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Scene;

// A service that lives with one scene (physics world, navigation) and is stepped by the engine.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One physics step of Time::FixedDeltaTime, after the components' physics-step hooks.
    virtual void FixedStep(float) {}
    // Once a frame after its physics steps (also when there were none), before Update: alpha in
    // [0, 1) is how far the frame's time lies between the last step and the next one.
    virtual void AfterFixedSteps(float) {}
    // After the late-frame work, before rendering.
    virtual void AfterLateUpdate() {}
};

// Builds an object hierarchy in a scene and returns its root: the engine's object template.
using ObjectTemplate = std::function<GameObject*(Scene&)>;

// The loaded world: objects in hierarchy order, the frame phases, delayed calls and routines.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return sceneName; }
    int BuildIndex() const { return buildIndex; }
    // A number no other scene of this run shares, even one made later at the same address.
    uint64_t Generation() const { return generation; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Builds a template's hierarchy at a pose; its components are created once it is complete.
    GameObject* Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);

    // Deferred: the object (with its children) or component goes at the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void Destroy(GameObject* object, float delaySeconds);

    // Components added between Begin and End are created (Awake, OnEnable) together at End, so
    // a builder can wire a whole hierarchy before any of it runs. Batches nest.
    void BeginBatch();
    void EndBatch();

    const std::vector<GameObject*>& Roots() const { return roots; }
    // Visits every object depth first in hierarchy order; inactive ones only when asked.
    void ForEachObject(const std::function<void(GameObject*)>& visit, bool includeInactive = true) const;
    // First active object with this exact name.
    GameObject* Find(std::string_view name) const;
    GameObject* FindIncludingInactive(std::string_view name) const;
    void FindAll(std::string_view name, std::vector<GameObject*>& out, bool includeInactive = true) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The same, appended to out (which keeps its storage between calls).
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;

    // The scene's service of type T, created on first use.
    template <class T> T& System();
    template <class T> T* FindSystem() const;

    // Frame phases, run by the engine in this order.
    void RunStarts();
    void RunFixedUpdate();
    void StepSystems(float dt);
    void AfterFixedSteps(float alpha);
    void RunUpdate();
    void RunDelayed();
    void RunLateUpdate();
    void FlushDestroys();
    // Destroys everything now (scene unload).
    void Clear();

    // Delayed calls and routines of components (Component forwards here).
    void AddInvoke(Component* owner, std::string_view name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(const Component* owner, std::string_view name, bool all);
    bool IsInvoking(const Component* owner, std::string_view name) const;
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Component* owner);

    size_t ObjectCount() const { return objectCount; }
    // Objects made in this scene so far (never goes down), so a watcher can tell that some are new.
    uint64_t ObjectsMade() const { return objectsMade; }
    // True while the whole scene is being torn down (unload or reload).
    bool IsClearing() const { return clearing; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    uint64_t generation;

    struct Entry {
        int order;
        uint64_t sequence;
        Component* component;
    };
    struct PhaseList {
        std::vector<Entry> entries;
        std::vector<Entry> pending;
        // The components of `entries` in order, for a tight dispatch loop.
        std::vector<Component*> order;
        bool dirty = false;
    };
    struct InvokeEntry {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string name;
        float remaining;
        float rate;
        std::function<void()> fn;
        bool cancelled;
    };
    struct RoutineEntry {
        Ref<Component> owner;
        const Component* ownerKey;
        uint64_t id;
        std::coroutine_handle<Routine::promise_type> handle;
        bool stopped;
    };

    void Register(Component* component);
    void Unregister(Component* component);
    void AwakeNow(Component* component);
    void EnableChanged(Component* component);
    void ScheduleStart(Component* component);
    void RunPhase(PhaseList& list, uint8_t phaseBit);
    void MergePending(PhaseList& list);
    void DestroyObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void MarkDestroy(GameObject* object);
    bool VisitUntil(const std::function<bool(GameObject*)>& visit, bool includeInactive) const;
    static bool Walk(GameObject* g, const std::function<bool(GameObject*)>& visit, bool includeInactive);

    std::string sceneName;
    int buildIndex;
    std::vector<GameObject*> roots;
    std::vector<std::unique_ptr<GameObject>> owned;
    size_t objectCount = 0;
    uint64_t objectsMade = 0;
    uint64_t nextSequence = 1;
    uint64_t nextRoutineId = 1;
    int batchDepth = 0;
    std::vector<Ref<Component>> batchQueue;
    std::vector<Ref<Component>> startQueue;
    std::vector<Ref<Component>> startScratch;
    PhaseList updateList, fixedList, lateList;
    std::vector<InvokeEntry> invokes;
    std::vector<InvokeEntry> invokesPending;
    bool runningInvokes = false;
    std::vector<RoutineEntry> routines;
    std::vector<RoutineEntry> routinesPending;
    bool runningRoutines = false;
    std::vector<GameObject*> destroyObjects;
    std::vector<Component*> destroyComponents;
    struct DelayedDestroy {
        Ref<GameObject> object;
        float remaining;
    };
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems;
    bool clearing = false;
};

template <class T> T* Scene::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    VisitUntil(
        [&](GameObject* g) {
            for (const auto& c : g->Components()) {
                if (!includeInactive && !c->enabled()) continue;
                if (auto* t = detail::As<T>(c.get()); t && !g->IsDestroyPending()) {
                    found = t;
                    return true;
                }
            }
            return false;
        },
        includeInactive);
    return found;
}

template <class T> std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
}

template <class T> void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    VisitUntil(
        [&](GameObject* g) {
            if (g->IsDestroyPending()) return false;
            for (const auto& c : g->Components()) {
                if (!includeInactive && !c->enabled()) continue;
                if (auto* t = detail::As<T>(c.get())) out.push_back(t);
            }
            return false;
        },
        includeInactive);
}

template <class T> T& Scene::System() {
    for (auto& [type, sys] : systems)
        if (type == std::type_index(typeid(T))) return static_cast<T&>(*sys);
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    systems.emplace_back(std::type_index(typeid(T)), std::move(sys));
    return ref;
}

template <class T> T* Scene::FindSystem() const {
    for (auto& [type, sys] : systems)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(sys.get());
    return nullptr;
}

} // namespace engine
