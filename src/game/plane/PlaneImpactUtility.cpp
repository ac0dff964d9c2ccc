/*
 * Tests a moving hazard box against the plane's layers, both where it is and along the way it
 * came. Each caller owns its previousCentre and hasPrevious, and Check updates them on every call.
 * Building and Hitbox use the full test, while Lightning takes only CanCheck and does its own
 * distance check.
 */
#include "game/plane/PlaneImpactUtility.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"

namespace game {

bool PlaneImpactUtility::CanCheck() {
    GameManager* gm = GameManager::Instance;
    ScenarioManager* timeline = ScenarioManager::Instance;
    return gm && gm->GameStarted() && !gm->GameEnded() && timeline && timeline->FlightActive && !timeline->FlightEnded;
}

unsigned PlaneImpactUtility::PlaneMask() {
    GameManager* gm = GameManager::Instance;
    return gm ? gm->planeLayerMask : 0u;
}

bool PlaneImpactUtility::Check(const engine::GameObject* volume, engine::Vec3& previousCentre, bool& hasPrevious) {
    if (!volume || !CanCheck()) {
        // Dropping the history keeps a later sweep from starting at a place recorded before the
        // interruption.
        hasPrevious = false;
        return false;
    }
    const engine::Transform* t = volume->transform();
    engine::Vec3 centre = t->position();
    engine::Vec3 size(1.0f);
    if (const auto* box = volume->GetComponent<engine::BoxCollider>()) {
        centre = t->TransformPoint(box->center());
        size = box->size();
    }
    // The absolute value keeps extents positive under mirrored scale: size 2 at scale -3 gives a
    // half extent of 3.
    const engine::Vec3 half = size * glm::abs(t->lossyScale()) * 0.5f;
    const engine::Quat rotation = t->rotation();
    const uint32_t mask = PlaneMask();
    using Q = engine::QueryTriggerInteraction;
    bool hit = engine::Physics::CheckBox(centre, half, rotation, mask, Q::Ignore);
    // Catches a hazard that passed right through between two tests and no longer overlaps the
    // plane.
    if (!hit && hasPrevious) {
        const engine::Vec3 travel = centre - previousCentre;
        const float distance = glm::length(travel);
        // Rules out dividing by a zero length; so short a move is covered by the overlap test.
        if (distance > 0.01f) {
            engine::RaycastHit sweep;
            hit = engine::Physics::BoxCast(previousCentre, half, travel / distance, sweep, rotation, distance, mask, Q::Ignore);
        }
    }
    previousCentre = centre;
    hasPrevious = true;
    return hit;
}

} // namespace game
