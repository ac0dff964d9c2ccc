/*
 * Gives each behaviour one source for its hooks at a time: its own engine callbacks, or a running
 * runner. EnsureSpawned guards both paths, so Spawned runs once and ahead of the steps dispatched
 * here.
 */
#include "game/flow/NetworkBehaviour.h"
#include "game/flow/NetworkObject.h"
#include "game/flow/NetworkRunner.h"

namespace game {

NetworkObject* NetworkBehaviour::Object() const { return networkObject.Get(); }

NetworkRunner* NetworkBehaviour::Runner() const {
    if (NetworkObject* obj = networkObject.Get()) return obj->Runner();
    return NetworkRunner::Default();
}

void NetworkBehaviour::EnsureSpawned() {
    if (spawned) return;
    // Set before the hook, so a Spawned that reaches EnsureSpawned again does not recurse.
    spawned = true;
    Spawned();
}

bool NetworkBehaviour::RunnerDrives() {
    NetworkRunner* runner = NetworkRunner::Default();
    return runner && runner->IsRunning();
}

void NetworkBehaviour::Awake() {
    networkObject = GetComponent<NetworkObject>();
    created = true;
}

void NetworkBehaviour::Start() { EnsureSpawned(); }

void NetworkBehaviour::FixedUpdate() {
    if (RunnerDrives()) return;
    EnsureSpawned();
    FixedUpdateNetwork();
}

void NetworkBehaviour::LateUpdate() {
    if (RunnerDrives()) return;
    EnsureSpawned();
    Render();
}

} // namespace game
