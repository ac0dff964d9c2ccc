#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include <deque>
#include <unordered_map>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

// Keeps one ready-made inactive instance of every template a flight needs (cabin item models,
// outside hazards), made one per frame on frames with time to spare, so that taking one causes
// no hitch. Templates are the prototypes of the scene's model library.
class FlightSpawnCache : public engine::Component {
public:
    static inline FlightSpawnCache* Instance = nullptr;
    static constexpr const char* StorageName = "PreparedFlightInstances";
    // During a flight, instances are only made after frames at least this quick (real seconds).
    static constexpr float SpareFrameSeconds = 0.05f;

    struct Entry {
        engine::Ref<engine::GameObject> prototype;
        // Instances are cabin items and get PreparedFlightItem; once true it stays true.
        bool item = false;
        std::deque<engine::Ref<engine::GameObject>> ready;
        bool queued = false;
    };

    // Declares that a template will be needed; item instances are prepared as carried items.
    static void Register(engine::GameObject* prototype, bool item);
    // An instance at a world pose without a parent (outside hazards).
    static engine::GameObject* Spawn(engine::GameObject* prototype, engine::Vec3 position, engine::Quat rotation,
                                     bool item);
    // An item instance parented to a hand.
    static engine::GameObject* SpawnItem(engine::GameObject* prototype, engine::Transform* hand);
    static engine::GameObject* Take(engine::GameObject* prototype, engine::Vec3 position, engine::Quat rotation,
                                    bool item, engine::Transform* parent);
    // Idle instances held for a template.
    int ReadyCount(const engine::GameObject* prototype) const;
    // Templates still waiting for their instance.
    size_t PendingCount() const { return pending.size(); }
    engine::GameObject* Storage() const { return storage.Get(); }

    // One preparing step (the per-frame work; tests call it directly).
    void PrepareNext();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine RegisterKnownTemplates();
    // A fresh instance of a template; null when the template cannot be made.
    engine::GameObject* Create(const engine::GameObject* prototype, engine::Transform* parent) const;

    std::unordered_map<const engine::GameObject*, Entry> entries;
    std::deque<Entry*> pending;
    engine::Ref<engine::GameObject> storage;
};

} // namespace game
