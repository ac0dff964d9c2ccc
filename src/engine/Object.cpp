/*
 * Gives each object its number and registry slot on construction, and frees the slot on
 * destruction so that weak references stop resolving.
 */
#include "engine/Object.h"

namespace engine {

namespace {
object_detail::Registry& registry() { return object_detail::registry; }
} // namespace

Object::Object() {
    object_detail::Registry& r = registry();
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
    object_detail::Registry& r = registry();
    object_detail::SlotEntry& e = r.slots[slot];
    e.object = nullptr;
    ++e.generation;
    // Generation 0 marks an empty Ref, so a counter that wraps round skips it.
    if (e.generation == 0) e.generation = 1;
    r.freeSlots.push_back(slot);
}

} // namespace engine
