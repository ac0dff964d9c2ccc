#include "engine/Object.h"

namespace engine {

namespace {
struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// One registry for the process: everything runs on the main thread.
struct Registry {
    std::vector<SlotEntry> slots;
    std::vector<uint32_t> freeSlots;
    int64_t nextId = 1;
};
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

Object::Object() {
    Registry& r = registry();
    instanceId = r.nextId++;
    if (!r.freeSlots.empty()) {
        slot = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(r.slots.size());
        r.slots.emplace_back();
    }
    r.slots[slot].object = this;
    generation = r.slots[slot].generation;
}

Object::~Object() {
    Registry& r = registry();
    SlotEntry& e = r.slots[slot];
    e.object = nullptr;
    ++e.generation;
    if (e.generation == 0) e.generation = 1;
    r.freeSlots.push_back(slot);
}

Object* Object::Resolve(uint32_t s, uint32_t g) {
    Registry& r = registry();
    if (s >= r.slots.size()) return nullptr;
    const SlotEntry& e = r.slots[s];
    return e.generation == g ? e.object : nullptr;
}

} // namespace engine
