/*
 * Turns an item model into a passive prop that can be carried, and measures it once. Ensure is the
 * way in: it finds or adds the component, lets Prepare walk the model a single time to fill the
 * part lists and the box, then has ApplyHeldState switch those parts off. Later calls skip the
 * walk but apply the held state again, so a part enabled in between is quietened. UnderText and
 * LocallyActive decide which meshes count towards the box.
 */
#include "game/cabin/PreparedFlightItem.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Label.h"

namespace game {

namespace {

// Components that are the engine's own building blocks rather than behaviour scripts.
bool IsBuildingBlock(const engine::Component* c) {
    return dynamic_cast<const engine::Transform*>(c) || dynamic_cast<const engine::MeshRenderer*>(c) ||
           dynamic_cast<const engine::Collider*>(c) || dynamic_cast<const engine::Rigidbody*>(c) ||
           dynamic_cast<const engine::LineRenderer*>(c) || dynamic_cast<const engine::ParticleSystem*>(c) ||
           dynamic_cast<const engine::WorldLabel*>(c) || dynamic_cast<const engine::Label*>(c);
}

// Climbs from the node to the root, both included. Stopping at the root keeps a text component
// above the model from excluding its meshes.
bool UnderText(const engine::GameObject* node, const engine::GameObject* root) {
    for (const engine::GameObject* g = node; g; g = g->ParentObject()) {
        if (g->GetComponent<engine::WorldLabel>() || g->GetComponent<engine::Label>()) return true;
        if (g == root) break;
    }
    return false;
}

} // namespace

PreparedFlightItem* PreparedFlightItem::Ensure(engine::GameObject* model) {
    if (!model) return nullptr;
    auto* prepared = model->GetComponent<PreparedFlightItem>();
    if (!prepared) prepared = model->AddComponent<PreparedFlightItem>();
    prepared->Prepare();
    prepared->ApplyHeldState();
    return prepared;
}

// Reads each node's own flag and ignores the parents above the model, so an instance kept under an
// inactive holder can still be measured. A node outside this model runs out of parents and gives
// false.
bool PreparedFlightItem::LocallyActive(const engine::GameObject* node) const {
    for (const engine::GameObject* g = node; g; g = g->ParentObject()) {
        if (!g->activeSelf()) return false;
        if (g == gameObject()) return true;
    }
    return false;
}

void PreparedFlightItem::Prepare() {
    if (prepared) return;
    engine::GameObject* root = gameObject();
    std::vector<engine::Component*> all;
    root->GetComponentsInChildren<engine::Component>(all, true);
    bool onlyBlocks = true;
    engine::Mat4 toRoot = root->transform()->WorldToLocal();
    bool first = true;
    engine::Vec3 lo{0.0f}, hi{0.0f};
    for (engine::Component* c : all) {
        // This component is a script too; counting it would make onlyBlocks false for every model.
        if (c == this) continue;
        if (auto* col = dynamic_cast<engine::Collider*>(c)) colliders.emplace_back(col);
        if (auto* body = dynamic_cast<engine::Rigidbody*>(c)) bodies.emplace_back(body);
        if (auto* line = dynamic_cast<engine::LineRenderer*>(c)) lines.emplace_back(line);
        if (auto* fx = dynamic_cast<engine::ParticleSystem*>(c)) effects.emplace_back(fx);
        if (!IsBuildingBlock(c)) onlyBlocks = false;
        auto* mesh = dynamic_cast<engine::MeshRenderer*>(c);
        if (!mesh || UnderText(mesh->gameObject(), root) || !LocallyActive(mesh->gameObject())) continue;
        engine::MeshRenderer::Bounds b = mesh->LocalBounds();
        engine::Mat4 toWorld = mesh->transform()->LocalToWorld();
        // The three bits of corner choose min or max per axis: 5 is binary 101, so it takes max x,
        // min y and max z. All eight are needed because a mesh may be rotated against the root.
        for (int corner = 0; corner < 8; ++corner) {
            engine::Vec3 p(corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                           corner & 4 ? b.max().z : b.min().z);
            engine::Vec3 q = engine::Vec3(toRoot * (toWorld * engine::Vec4(p, 1.0f)));
            if (first) {
                lo = hi = q;
                first = false;
            } else {
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
            }
        }
    }
    // An animator or any other script can move parts, so the measured box may not last.
    CanUseBounds = onlyBlocks;
    // With no mesh counted, LocalBounds keeps its default box of 0.1 per side.
    if (!first) LocalBounds.SetMinMax(lo, hi);
    prepared = true;
}

void PreparedFlightItem::ApplyHeldState() {
    for (auto& c : colliders)
        if (engine::Collider* col = c.Get()) col->SetEnabled(false);
    for (auto& b : bodies)
        if (engine::Rigidbody* body = b.Get()) {
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
        }
    // In world space the line's points would stay behind when the hand moves.
    for (auto& l : lines)
        if (engine::LineRenderer* line = l.Get()) line->useWorldSpace = false;
    for (auto& e : effects)
        if (engine::ParticleSystem* fx = e.Get())
            fx->Stop(false, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
}

} // namespace game
