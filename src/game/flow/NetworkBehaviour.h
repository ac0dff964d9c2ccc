#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

class NetworkObject;
class NetworkRunner;

// Scene component with three extra hooks: Spawned (once, before the first step),
// FixedUpdateNetwork (every physics step) and Render (every late frame). Without a running
// runner the behaviour drives its own hooks; with one, the runner does.
//
// A derived class that overrides Awake calls NetworkBehaviour::Awake() first. A derived class
// that overrides FixedUpdate or LateUpdate replaces this class' dispatch for that phase: it then
// receives FixedUpdateNetwork / Render only from a running runner. Start is not to be replaced
// (an override must call NetworkBehaviour::Start()).
class NetworkBehaviour : public engine::Component {
public:
    // Spawned has already run for this component.
    bool spawned = false;

    // The object's root marker found at creation, or null.
    NetworkObject* Object() const;
    // The runner of Object when Object is present, otherwise the runner's Default (maybe null).
    NetworkRunner* Runner() const;

    // Runs Spawned once.
    void EnsureSpawned();
    // The base's creation work has run (Object has been looked up).
    bool IsCreated() const { return created; }

    virtual void Spawned() {}
    virtual void FixedUpdateNetwork() {}
    virtual void Render() {}

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    // True when a runner is Default and running (it drives the hooks then).
    static bool RunnerDrives();

private:
    engine::Ref<NetworkObject> networkObject;
    bool created = false;
};

} // namespace game
