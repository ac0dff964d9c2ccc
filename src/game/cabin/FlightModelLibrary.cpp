/*
 * Keeps each template as a prototype and its builder, found by name or by the prototype's address.
 * Add builds the prototype under an inactive store node; Instantiate runs the builder again and
 * copies the prototype's name, root pose and active flag onto the result.
 */
#include "game/cabin/FlightModelLibrary.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace game {

void FlightModelLibrary::Awake() { Instance = this; }

void FlightModelLibrary::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

FlightModelLibrary& FlightModelLibrary::Ensure(engine::Scene& scene) {
    // A library from another scene, or one about to be destroyed, is not reused; a new one takes
    // over Instance.
    if (Instance && Instance->scene() == &scene && !Instance->gameObject()->IsDestroyPending()) return *Instance;
    engine::GameObject* holder = scene.CreateObject("FlightModelLibrary");
    auto* library = holder->AddComponent<FlightModelLibrary>();
    Instance = library;
    return *library;
}

engine::GameObject* FlightModelLibrary::Store() {
    if (engine::GameObject* s = store.Get()) return s;
    engine::GameObject* s = scene()->CreateObject("ModelTemplates", transform());
    // Keeps prototypes inactive through their parent, leaving their own active flags intact for
    // Instantiate to copy.
    s->SetActive(false);
    store = s;
    return s;
}

engine::GameObject* FlightModelLibrary::Add(const std::string& name, engine::ObjectTemplate build) {
    if (name.empty() || !build || byName.contains(name)) return nullptr;
    engine::Scene* s = scene();
    if (!s) return nullptr;
    engine::Transform* parent = Store()->transform();
    engine::GameObject* prototype = s->Instantiate(build, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), parent);
    if (!prototype) return nullptr;
    prototype->transform()->SetLocalPosition(engine::Vec3(0.0f));
    prototype->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    prototype->SetName(name);
    auto [it, inserted] = byName.emplace(name, Record{prototype, std::move(build)});
    // The address stays valid as byName grows, because an unordered_map does not move its elements
    // when it rehashes.
    byPrototype[prototype] = &it->second;
    order.emplace_back(prototype);
    return prototype;
}

engine::GameObject* FlightModelLibrary::Find(std::string_view name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second.prototype.Get();
}

engine::GameObject* FlightModelLibrary::Instantiate(const engine::GameObject* prototype, engine::Transform* parent) const {
    if (!prototype) return nullptr;
    auto it = byPrototype.find(prototype);
    // An address alone does not prove the prototype still exists, so the record's reference must
    // lead to the same object.
    if (it == byPrototype.end() || it->second->prototype.Get() != prototype) return nullptr;
    engine::Scene* s = scene();
    if (!s) return nullptr;
    const engine::Transform* t = prototype->transform();
    // The hierarchy comes from the builder, not from a copy, so changes made to the prototype's
    // children do not reach new instances.
    engine::GameObject* instance = s->Instantiate(it->second->build, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), parent);
    if (!instance) return nullptr;
    instance->SetName(prototype->name());
    instance->transform()->SetLocalPosition(t->localPosition());
    instance->transform()->SetLocalRotation(t->localRotation());
    instance->transform()->SetLocalScale(t->localScale());
    if (!prototype->activeSelf()) instance->SetActive(false);
    return instance;
}

} // namespace game
