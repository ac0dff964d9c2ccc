#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Object;

namespace object_detail {
struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// One registry for the process: everything runs on the main thread. Weak references resolve
// through it many thousand times a frame, so the look-up is inline.
struct Registry {
    std::vector<SlotEntry> slots;
    std::vector<uint32_t> freeSlots;
    int64_t nextId = 1;
};
inline Registry registry;
} // namespace object_detail

// Base of everything the scene owns (game objects and components): a stable identity number
// and a registry slot through which weak references resolve.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process; never reused.
    int64_t InstanceId() const { return instanceId; }
    uint32_t Slot() const { return slot; }
    uint32_t Generation() const { return generation; }

    // Looks a live object up by slot and generation; null once it was destroyed.
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        const auto& slots = object_detail::registry.slots;
        if (slot >= slots.size()) return nullptr;
        const object_detail::SlotEntry& e = slots[slot];
        return e.generation == generation ? e.object : nullptr;
    }

private:
    int64_t instanceId;
    uint32_t slot;
    uint32_t generation;
};

// A weak reference to a scene object or component: it reads as absent once the target is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }

    void Reset(T* target = nullptr) {
        if (target) {
            slot = target->Slot();
            generation = target->Generation();
        } else {
            slot = 0;
            generation = 0;
        }
    }
    Ref& operator=(T* target) { Reset(target); return *this; }

    T* Get() const {
        if (generation == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(slot, generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return slot == o.slot && generation == o.generation; }
    bool operator==(const T* o) const { return Get() == o; }

private:
    uint32_t slot = 0;
    uint32_t generation = 0;
};

} // namespace engine
