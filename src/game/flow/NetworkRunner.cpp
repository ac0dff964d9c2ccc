/*
 * Steps and renders the scene's behaviours from one place. Awake claims the shared instance and
 * registers the objects of the scene; behaviours not yet created wait in a queue that OnEnable and
 * both update phases work through before they do anything else. Each phase then collects the
 * enabled behaviours afresh, registered or not, and calls their hook.
 */
#include "game/flow/NetworkRunner.h"
#include "engine/Scene.h"
#include "game/flow/NetworkBehaviour.h"
#include "game/flow/NetworkObject.h"
#include <algorithm>

namespace game {

bool NetworkRunner::IsRunning() const { return enabled() && gameObject() && gameObject()->activeInHierarchy(); }

bool NetworkRunner::IsRegistered(const NetworkObject* obj) const {
    return obj && std::any_of(objects.begin(), objects.end(), [obj](const auto& r) { return r.Get() == obj; });
}

void NetworkRunner::Register(NetworkObject* obj) {
    if (!obj) return;
    // Done before the duplicate test, so registering an object again still points it at this
    // runner.
    obj->SetRunner(this);
    std::erase_if(objects, [](const auto& r) { return !r; });
    if (IsRegistered(obj)) return;
    objects.emplace_back(obj);
    std::vector<NetworkBehaviour*> behaviours;
    obj->gameObject()->GetComponents(behaviours);
    for (NetworkBehaviour* b : behaviours) {
        if (b->spawned) continue;
        // Spawning now would run Spawned ahead of the behaviour's own Awake.
        if (!b->IsCreated()) {
            awaitingCreation.emplace_back(b);
            continue;
        }
        b->EnsureSpawned();
    }
}

void NetworkRunner::SpawnAwaiting() {
    if (awaitingCreation.empty()) return;
    std::vector<engine::Ref<NetworkBehaviour>> waiting;
    // A Spawned hook may register further objects and so append to awaitingCreation; swapping the
    // list out first keeps this loop's iterators valid.
    waiting.swap(awaitingCreation);
    for (auto& ref : waiting) {
        NetworkBehaviour* b = ref.Get();
        if (!b || b->spawned) continue;
        if (b->IsCreated()) b->EnsureSpawned();
        else awaitingCreation.push_back(ref);
    }
}

void NetworkRunner::Despawn(NetworkObject* obj) {
    if (!obj) return;
    std::erase_if(objects, [obj](const auto& r) { return !r || r.Get() == obj; });
    if (engine::Scene* s = obj->scene()) s->Destroy(obj->gameObject());
}

void NetworkRunner::Awake() {
    // A later runner switches itself off and registers nothing, which leaves the first in charge.
    if (instance && instance != this) {
        SetEnabled(false);
        return;
    }
    instance = this;
    scratch.reserve(64);
    for (NetworkObject* obj : scene()->FindObjectsOfType<NetworkObject>(true)) Register(obj);
}

// A scene being loaded creates all its components before it enables any: by now every object
// registered at this runner's creation has done its own creation work.
void NetworkRunner::OnEnable() { SpawnAwaiting(); }

void NetworkRunner::CollectBehaviours() {
    scratch.clear();
    scene()->ForEachObject(
        [this](engine::GameObject* g) {
            if (g->IsDestroyPending()) return;
            for (const auto& c : g->Components())
                if (auto* b = dynamic_cast<NetworkBehaviour*>(c.get()); b && b->enabled()) scratch.emplace_back(b);
        },
        false);
}

void NetworkRunner::FixedUpdate() {
    SpawnAwaiting();
    // Counted before the hooks run, so the first step sees tick 1; LateUpdate leaves the count
    // alone.
    ++tick;
    CollectBehaviours();
    // A hook may create or destroy objects: work from a snapshot and skip those gone meanwhile.
    for (size_t i = 0; i < scratch.size(); ++i)
        if (NetworkBehaviour* b = scratch[i].Get(); b && b->IsActiveAndEnabled()) b->FixedUpdateNetwork();
}

void NetworkRunner::LateUpdate() {
    SpawnAwaiting();
    CollectBehaviours();
    for (size_t i = 0; i < scratch.size(); ++i)
        if (NetworkBehaviour* b = scratch[i].Get(); b && b->IsActiveAndEnabled()) b->Render();
}

void NetworkRunner::OnDestroy() {
    if (instance == this) instance = nullptr;
}

} // namespace game
