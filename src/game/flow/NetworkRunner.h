#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "game/flow/Tick.h"
#include <vector>

namespace game {

class NetworkObject;
class NetworkBehaviour;

// Optional central driver of every behaviour's hooks; at most one is active, the first created.
class NetworkRunner : public engine::Component {
public:
    static inline NetworkRunner* instance = nullptr;
    static NetworkRunner* Default() { return instance; }

    game::Tick Tick() const { return game::Tick(tick); }
    // Enabled and its object active in the hierarchy.
    bool IsRunning() const;
    static constexpr bool IsSinglePlayer() { return true; }
    const std::vector<engine::Ref<NetworkObject>>& ActiveObjects() const { return objects; }
    bool IsRegistered(const NetworkObject* obj) const;

    // Adopts an object: sets its runner and spawns its behaviours the first time it is added.
    // A behaviour whose creation work has not run yet (it comes after the runner in a scene being
    // loaded) is spawned once every creation of that load is done, before anything is enabled
    // or steps.
    void Register(NetworkObject* obj);
    // Forgets the object and destroys its scene object.
    void Despawn(NetworkObject* obj);

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CollectBehaviours();
    // Spawns the registered behaviours that were waiting for their creation work, in the order
    // they were registered.
    void SpawnAwaiting();

    std::vector<engine::Ref<NetworkObject>> objects;
    int tick = 0;
    std::vector<engine::Ref<NetworkBehaviour>> scratch;
    std::vector<engine::Ref<NetworkBehaviour>> awaitingCreation;
};

} // namespace game
