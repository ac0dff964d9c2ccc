#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

// The scene's model templates by name: cabin item models (and any other template the spawn
// cache serves). Each template is a prototype hierarchy kept under an inactive node, so it can
// be inspected like a finished model, together with the builder that makes its instances.
class FlightModelLibrary : public engine::Component {
public:
    static inline FlightModelLibrary* Instance = nullptr;

    // Builds the prototype of a template under the library's inactive store and returns it; a
    // name already taken keeps its first template (null is returned for the duplicate).
    engine::GameObject* Add(const std::string& name, engine::ObjectTemplate build);
    engine::GameObject* Find(std::string_view name) const;
    const std::vector<engine::Ref<engine::GameObject>>& Templates() const { return order; }

    // A new instance of a template: built by its builder, given the template's name, local pose,
    // scale and active flag, under parent (keeping the local pose) or at the top level. Null for a
    // template the library does not hold.
    engine::GameObject* Instantiate(const engine::GameObject* prototype, engine::Transform* parent) const;

    // The library of the live scene, created on first use (tests and builders alike).
    static FlightModelLibrary& Ensure(engine::Scene& scene);

    void Awake() override;
    void OnDestroy() override;

private:
    struct Record {
        engine::Ref<engine::GameObject> prototype;
        engine::ObjectTemplate build;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    engine::GameObject* Store();

    std::unordered_map<std::string, Record, Hash, std::equal_to<>> byName;
    std::unordered_map<const engine::GameObject*, const Record*> byPrototype;
    std::vector<engine::Ref<engine::GameObject>> order;
    engine::Ref<engine::GameObject> store;
};

} // namespace game
