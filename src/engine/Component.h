#pragma once
#include "engine/Object.h"
#include "engine/Routine.h"
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// A piece of behaviour attached to a game object. The scene calls the hooks a derived class
// overrides: created (Awake), enabled, first frame (Start), every frame by ExecutionOrder,
// every physics step, late in the frame, disabled and destroyed.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    Scene* scene() const;
    const std::string& name() const;

    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool value);
    // Enabled and its object is active in the hierarchy (and not being destroyed).
    bool IsActiveAndEnabled() const;
    bool IsStarted() const { return started; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Lower runs first within the per-frame, physics-step and late-frame phases.
    virtual int ExecutionOrder() const { return 0; }

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnApplicationPause(bool) {}

    // Delayed calls by name, counted in game time; they do not advance while this component is
    // not active and enabled, and end with it.
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Runs a routine at once up to its first wait; it ends when it returns, is stopped, or this
    // component is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

private:
    friend class GameObject;
    friend class Scene;

    // The flags come first so the dispatch loop finds them beside the virtual table pointer.
    bool enabledFlag = true;
    bool awoken = false;
    bool live = false; // OnEnable has run and OnDisable has not
    bool started = false;
    bool destroyPending = false;
    uint8_t phases = 0;
    GameObject* owner = nullptr;
    uint64_t sequence = 0;
};

} // namespace engine

#include "engine/GameObject.h"
