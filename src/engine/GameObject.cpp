/*
 * Builds objects around a transform they always have, hands new components to the scene and
 * spreads active-state changes down the hierarchy. Parent and child links live in the transforms,
 * so the walks here go through them.
 */
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : owningScene(&scene), objectName(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transformComponent = t.get();
    t->owner = this;
    // The transform bypasses AttachComponent and is not registered with the scene here, so its
    // flags are set by hand as awake, live and started.
    t->awoken = true;
    t->SetLife(Component::LiveBit, true);
    t->SetLife(Component::StartedBit, true);
    components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::AttachComponent(std::unique_ptr<Component> component, uint8_t phases) {
    Component* c = component.get();
    c->owner = this;
    c->phases = phases;
    c->sequence = owningScene->nextSequence++;
    components.push_back(std::move(component));
    // Registration comes last, when the owner, phases and sequence are set and the component is
    // already in the list.
    owningScene->Register(c);
}

void GameObject::SetActive(bool value) {
    if (activeSelfFlag == value) return;
    activeSelfFlag = value;
    GameObject* parentObject = ParentObject();
    RefreshActive(parentObject ? parentObject->activeInHierarchyFlag : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelfFlag;
    if (now != activeInHierarchyFlag) {
        // Stored before the notifications, so IsActiveAndEnabled already answers for the new
        // state. A child switched off by its own flag stays inactive when its parent changes, and
        // its components are not notified.
        activeInHierarchyFlag = now;
        // Index loop: an OnEnable may add components to this object.
        for (size_t i = 0; i < components.size(); ++i) owningScene->EnableChanged(components[i].get());
    }
    const auto& kids = transformComponent->children;
    for (size_t i = 0; i < kids.size(); ++i) kids[i]->gameObject()->RefreshActive(activeInHierarchyFlag);
}

size_t GameObject::ChildCount() const { return transformComponent->children.size(); }
GameObject* GameObject::ChildAt(size_t i) const { return transformComponent->children[i]->gameObject(); }
GameObject* GameObject::ParentObject() const {
    return transformComponent->parent ? transformComponent->parent->gameObject() : nullptr;
}

} // namespace engine
