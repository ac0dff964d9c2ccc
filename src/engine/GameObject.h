/*
 * Defines the scene's objects and the typed ways to add and find their components. AddComponent
 * works out at compile time which frame hooks a type overrides and passes that mask to
 * AttachComponent, which stores it and registers the component. The searches share one cached type
 * test, skip components awaiting destruction and walk the hierarchy up or down from the object.
 * The templates sit below the class because they need both GameObject and Component to be
 * complete.
 */
#pragma once
#include "engine/Component.h"
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Transform;
class Scene;

namespace detail {
// dynamic_cast<T*>(c), with whether each dynamic type converts to T remembered: a search of the
// scene tests thousands of components, nearly all of a few types that are not T, and a failed
// cast walks the class tree comparing type names.
template <class T> T* As(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        // One map exists for each T, keyed by the component's dynamic type. The first component of
        // a type pays for a real cast, and later ones reuse the answer.
        static std::unordered_map<const std::type_info*, bool> converts;
        const std::type_info* type = &typeid(*c);
        auto it = converts.find(type);
        if (it == converts.end()) it = converts.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
        // A remembered yes still needs the cast, because the T part may lie at a different address
        // within the object. A remembered no skips it.
        return it->second ? dynamic_cast<T*>(c) : nullptr;
    }
}
} // namespace detail

// A named object in the scene: a transform, a layer, an active flag and its components.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return objectName; }
    void SetName(std::string value) { objectName = std::move(value); }
    int layer() const { return objectLayer; }
    void SetLayer(int value) {
        // Setting the same layer again must not raise the counter, or physics would re-file its
        // colliders for nothing.
        if (objectLayer == value) return;
        objectLayer = value;
        ++layerChanges;
    }
    // Grows whenever any object's layer changes (physics re-files its colliders only then).
    static uint64_t LayerChanges() { return layerChanges; }
    const std::string& tag() const { return objectTag; }
    void SetTag(std::string value) { objectTag = std::move(value); }

    bool activeSelf() const { return activeSelfFlag; }
    bool activeInHierarchy() const { return activeInHierarchyFlag; }
    void SetActive(bool value);

    Transform* transform() const { return transformComponent; }
    Scene* scene() const { return owningScene; }
    bool IsDestroyPending() const { return destroyPending; }

    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    size_t ChildCount() const;
    GameObject* ChildAt(size_t i) const;
    GameObject* ParentObject() const;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void AttachComponent(std::unique_ptr<Component> component, uint8_t phases);
    // Recomputes activeInHierarchy below this object and raises enable/disable hooks.
    void RefreshActive(bool parentActive);

    Scene* owningScene;
    std::string objectName;
    std::string objectTag;
    int objectLayer = 0;
    static inline uint64_t layerChanges = 0;
    bool activeSelfFlag = true;
    bool activeInHierarchyFlag = true;
    bool destroyPending = false;
    // Points into the components list, which owns the transform, so it needs no deletion of its
    // own.
    Transform* transformComponent = nullptr;
    // Kept in order of attachment with the transform first, so GetComponent returns the earliest
    // match.
    std::vector<std::unique_ptr<Component>> components;
};

// Which of the per-frame, physics-step and late-frame hooks a component type overrides; the
// scene only dispatches the phases a class actually defines.
namespace phase {
constexpr uint8_t Update = 1;
constexpr uint8_t Fixed = 2;
constexpr uint8_t Late = 4;
// The type of &T::Update names the class that declares the function, so it differs from the
// Component form once T or a base between them overrides it. A class overriding Update and
// LateUpdate gets 1 | 4 = 5. Overrides must be accessible from here, so a private one does not
// compile.
template <class T> constexpr uint8_t Of() {
    uint8_t p = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) p |= Update;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) p |= Fixed;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) p |= Late;
    return p;
}
} // namespace phase

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    // The mask has to be computed here, as AttachComponent sees only a Component and no longer
    // knows T. The object takes ownership, and the returned pointer is only a reference to it.
    AttachComponent(std::move(c), phase::Of<T>());
    return raw;
}

template <class T> T* GameObject::GetComponent() const {
    for (const auto& c : components)
        if (!c->IsDestroyPending())
            if (auto* t = detail::As<T>(c.get())) return t;
    return nullptr;
}

template <class T> void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components)
        if (!c->IsDestroyPending())
            if (auto* t = detail::As<T>(c.get())) out.push_back(t);
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object makes everything below it inactive, so the whole branch can be skipped.
    if (!includeInactive && !activeInHierarchyFlag) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    // The search goes depth first: this object, then the first child's entire branch before the
    // second child. A deep match under the first child therefore wins over a direct match on the
    // second.
    for (size_t i = 0, n = ChildCount(); i < n; ++i)
        if (T* t = ChildAt(i)->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchyFlag) return;
    // Matches are appended and the vector is not cleared, which lets the recursion gather into one
    // list; a caller reusing a vector must clear it first.
    GetComponents<T>(out);
    for (size_t i = 0, n = ChildCount(); i < n; ++i) ChildAt(i)->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T> T* GameObject::GetComponentInParent() const {
    // Starts at this object, so a match here wins over one on a parent. Active state is not
    // considered on the way up.
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (T* c = g->GetComponent<T>()) return c;
    return nullptr;
}

// These search from the owner, so a component asking for its own type can get itself back.
template <class T> T* Component::GetComponent() const { return owner->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return owner->GetComponentInParent<T>(); }

} // namespace engine

#include "engine/Transform.h"
