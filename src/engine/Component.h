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
    bool IsStarted() const { return life & StartedBit; }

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

    // Life-cycle bits, kept in one byte so that the dispatch loop tests a component with one load.
    static constexpr uint8_t LiveBit = 1;           // OnEnable has run and OnDisable has not
    static constexpr uint8_t StartedBit = 2;        // Start has run
    static constexpr uint8_t DestroyPendingBit = 4; // goes at the end of the frame
    // Takes part in the frame's phases: live, started and not being destroyed.
    bool Runs() const { return (life & (LiveBit | StartedBit | DestroyPendingBit)) == (LiveBit | StartedBit); }
    bool IsLive() const { return life & LiveBit; }
    bool IsDestroyPending() const { return life & DestroyPendingBit; }
    void SetLife(uint8_t bit, bool on) { life = static_cast<uint8_t>(on ? life | bit : life & ~bit); }

    // The flags come first so the dispatch loop finds them beside the virtual table pointer.
    uint8_t life = 0;
    bool enabledFlag = true;
    bool awoken = false;
    uint8_t phases = 0;
    GameObject* owner = nullptr;
    uint64_t sequence = 0;
};

} // namespace engine

#include "engine/GameObject.h"
