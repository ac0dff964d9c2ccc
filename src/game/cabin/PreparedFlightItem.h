#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/physics/Bounds.h"
#include <vector>

namespace engine {
class GameObject;
class Collider;
class Rigidbody;
class LineRenderer;
class ParticleSystem;
} // namespace engine

namespace game {

// Puts an item model into its carried state (no physics, colliders, effects or constraints)
// and measures its bounds once, so fitting it into a hand needs no further walk of the model.
class PreparedFlightItem : public engine::Component {
public:
    // Box around the model's visible meshes, in the coordinates of the instance's root.
    engine::Bounds LocalBounds{engine::Vec3(0.0f), engine::Vec3(0.1f)};
    // The model is static (no animator and no other script in it), so LocalBounds stays valid.
    bool CanUseBounds = false;

    // Gives the model the component if it lacks it, prepares it and applies the held state.
    static PreparedFlightItem* Ensure(engine::GameObject* model);

    // Collects the model's parts and measures it; runs once.
    void Prepare();
    void ApplyHeldState();
    // Every node from node up to this component's node is active on its own.
    bool LocallyActive(const engine::GameObject* node) const;
    bool Prepared() const { return prepared; }

private:
    bool prepared = false;
    std::vector<engine::Ref<engine::Collider>> colliders;
    std::vector<engine::Ref<engine::Rigidbody>> bodies;
    std::vector<engine::Ref<engine::LineRenderer>> lines;
    std::vector<engine::Ref<engine::ParticleSystem>> effects;
};

} // namespace game
