/*
 * Keeps a spare instance ready for registered templates, so that a spawn need not build one.
 * Register queues a template that has no spare, PrepareNext handles at most one queued template
 * per Update, and Take hands out the spare or has the model library build an instance on the spot.
 * Take then registers the template again, which queues the replacement. Spares wait under an
 * inactive storage node until they are taken.
 */
#include "game/cabin/FlightSpawnCache.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/cabin/FlightItemCatalog.h"
#include "game/cabin/FlightLoot.h"
#include "game/cabin/FlightModelLibrary.h"
#include "game/cabin/PreparedFlightItem.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include <exception>

namespace game {

void FlightSpawnCache::Awake() {
    Instance = this;
    engine::GameObject* s = scene()->CreateObject(StorageName, transform());
    s->SetActive(false);
    storage = s;
}

void FlightSpawnCache::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void FlightSpawnCache::Start() { StartRoutine(RegisterKnownTemplates()); }

engine::Routine FlightSpawnCache::RegisterKnownTemplates() {
    // Outside hazards register their templates through Register as their spawners arrive; the
    // two frames keep the start-up work spread out as it will be then.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    FlightItemCatalog* catalog = FlightLoot::Catalog();
    if (!catalog) co_return;
    catalog->ForEachEntry([&](const FlightItemCatalog::Entry& e, const FlightItemCatalog::Group&) {
        if (!e.enabled || !e.variants) return;
        for (const std::string& v : *e.variants) {
            engine::GameObject* model = FlightItemCatalog::ResolveVariant(v);
            if (FlightItemCatalog::IsRealModel(model)) Register(model, true);
        }
    });
}

// Can be called repeatedly for the same template: it is queued only if it has no spare and is not
// waiting already. Without a live cache the call does nothing.
void FlightSpawnCache::Register(engine::GameObject* prototype, bool item) {
    FlightSpawnCache* cache = Instance;
    if (!prototype || !cache) return;
    auto [it, created] = cache->entries.try_emplace(prototype);
    Entry& entry = it->second;
    if (created) entry.prototype = prototype;
    // Once marked as an item an entry stays one, even if a later call passes false.
    entry.item = entry.item || item;
    if (entry.ready.empty() && !entry.queued) {
        entry.queued = true;
        // The queue holds the entry's address, so entries must keep its values in place while they
        // wait.
        cache->pending.push_back(&entry);
    }
}

int FlightSpawnCache::ReadyCount(const engine::GameObject* prototype) const {
    auto it = entries.find(prototype);
    return it == entries.end() ? 0 : static_cast<int>(it->second.ready.size());
}

engine::GameObject* FlightSpawnCache::Create(const engine::GameObject* prototype, engine::Transform* parent) const {
    FlightModelLibrary* library = FlightModelLibrary::Instance;
    return library ? library->Instantiate(prototype, parent) : nullptr;
}

void FlightSpawnCache::Update() { PrepareNext(); }

void FlightSpawnCache::PrepareNext() {
    if (pending.empty()) return;
    // Preparation stops during the exit pause and after the game has ended. In flight it also
    // waits for a frame no longer than SpareFrameSeconds; without a GameManager none of these
    // limits apply.
    if (GameManager* gm = GameManager::Instance) {
        if (gm->IsExitPaused() || gm->GameEnded()) return;
        ScenarioManager* timeline = ScenarioManager::Instance;
        bool flying = gm->GameStarted() && timeline && timeline->FlightActive;
        if (flying && engine::Time::UnscaledDeltaTime() > SpareFrameSeconds) return;
    }
    Entry* entry = pending.front();
    pending.pop_front();
    // Cleared before the early return below, so that a template dropped here can be queued again
    // by a later Register.
    entry->queued = false;
    engine::GameObject* prototype = entry->prototype.Get();
    if (!prototype || !entry->ready.empty()) return;

    // Whatever the new object draws while it is made must not disturb the game's sequence.
    const engine::Random::State saved = engine::Random::GetState();
    engine::GameObject* instance = nullptr;
    try {
        instance = Create(prototype, storage ? storage->transform() : nullptr);
        if (instance && entry->item) PreparedFlightItem::Ensure(instance);
    } catch (const std::exception& e) {
        engine::Log::Error("Spawn cache: preparing " + prototype->name() + " failed: " + e.what());
        instance = nullptr;
    } catch (...) {
        engine::Log::Error("Spawn cache: preparing " + prototype->name() + " failed");
        instance = nullptr;
    }
    // Placed after the handlers, so the random sequence is put back whether the build succeeded or
    // threw.
    engine::Random::SetState(saved);
    // A failed template is left unqueued: the next Take makes its instance directly.
    if (instance) entry->ready.emplace_back(instance);
    else engine::Log::Warning("Spawn cache: no instance of " + prototype->name() + " could be prepared");
}

engine::GameObject* FlightSpawnCache::Spawn(engine::GameObject* prototype, engine::Vec3 position, engine::Quat rotation,
                                            bool item) {
    return Take(prototype, position, rotation, item, nullptr);
}

// The identity pose passed here matters only for a null hand, which puts the item at the top level
// at the origin; under a hand the prototype's local pose is used.
engine::GameObject* FlightSpawnCache::SpawnItem(engine::GameObject* prototype, engine::Transform* hand) {
    return Take(prototype, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), true, hand);
}

engine::GameObject* FlightSpawnCache::Take(engine::GameObject* prototype, engine::Vec3 position, engine::Quat rotation,
                                           bool item, engine::Transform* parent) {
    if (!prototype) return nullptr;
    // Must come before the lookup below: it creates a missing entry with its prototype set,
    // whereas the index operator alone would leave that reference empty.
    Register(prototype, item);
    FlightSpawnCache* cache = Instance;
    engine::GameObject* instance = nullptr;
    if (cache) {
        Entry& entry = cache->entries[prototype];
        // A spare destroyed while it waited gives null and is discarded, and the loop goes on to
        // the next or ends with none.
        while (!entry.ready.empty() && !instance) {
            instance = entry.ready.front().Get();
            entry.ready.pop_front();
        }
    }
    const engine::Transform* t = prototype->transform();
    if (instance) {
        // Switched off before it leaves the inactive storage node, so that it becomes active only
        // once it has its new parent and pose.
        instance->SetActive(false);
        instance->transform()->SetParent(parent, false);
        if (!parent) {
            instance->transform()->SetPositionAndRotation(position, rotation);
        } else {
            // Under a parent the position and rotation arguments are ignored, matching what the
            // library does for a newly built instance. The scale was already copied when the spare
            // was made.
            instance->transform()->SetLocalPosition(t->localPosition());
            instance->transform()->SetLocalRotation(t->localRotation());
        }
        // Follows the prototype's own flag, so a template that is switched off yields an instance
        // that is off too.
        instance->SetActive(prototype->activeSelf());
    } else {
        FlightModelLibrary* library = FlightModelLibrary::Instance;
        instance = library ? library->Instantiate(prototype, parent) : nullptr;
        if (instance && !parent) instance->transform()->SetPositionAndRotation(position, rotation);
    }
    // The spare may just have been used up, so this second call queues a replacement; if the
    // template is still waiting in the queue it changes nothing.
    Register(prototype, item);
    return instance;
}

} // namespace game
