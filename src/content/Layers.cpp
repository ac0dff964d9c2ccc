/*
 * Gives the physics layers their names and sets which of them collide, starting from a reset
 * matrix and switching pairs off.
 */
#include "content/Layers.h"
#include "engine/physics/Physics.h"

namespace content {

const char* Layers::Name(int layer) {
    switch (layer) {
    case Default: return "Default";
    case TransparentFX: return "TransparentFX";
    case IgnoreRaycast: return "Ignore Raycast";
    case Water: return "Water";
    case UI: return "UI";
    case Ground: return "Ground";
    case Player: return "Player";
    case Crew: return "Crew";
    case Passengers: return "Passengers";
    case Items: return "Items";
    case Plane: return "Plane";
    case Hazards: return "Hazards";
    case Enemy: return "Enemy";
    case Ragdoll: return "Ragdoll";
    case Interaction: return "Interaction";
    default: return "";
    }
}

void Layers::SetupCollisionMatrix() {
    using engine::Physics;
    // Drops earlier settings, so the result is the same however often this runs.
    Physics::ResetLayerCollisionMatrix();
    for (int other = 0; other < Physics::LayerCount; ++other) {
        // Leaving out Hazards here and Plane in the next line keeps that one pair colliding; both
        // layers ignore themselves.
        if (other != Hazards) Physics::IgnoreLayerCollision(Plane, other);
        if (other != Plane) Physics::IgnoreLayerCollision(Hazards, other);
        Physics::IgnoreLayerCollision(Enemy, other);
    }
    Physics::IgnoreLayerCollision(Crew, Crew);
    Physics::IgnoreLayerCollision(Crew, Items);
    Physics::IgnoreLayerCollision(Ragdoll, Ragdoll);
}

} // namespace content
