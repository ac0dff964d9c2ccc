/*
 * Lets a player take a loose item into the hand through the flight ledger, and puts an item that
 * has dropped too far back at its drop point.
 */
#include "game/cabin/DroppedFlightItem.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightEconomy.h"
#include "game/player/Player.h"

namespace game {

void DroppedFlightItem::Initialize(FlightItem* item, int value, engine::GameObject* model) {
    Item = item;
    Value = value;
    Model = model;
    // Kept relative to the parent, so the point moves along with it.
    safeLocalPosition = transform()->localPosition();
}

bool DroppedFlightItem::CanPickup(const Player* player) const {
    if (Taken || !Item || !player) return false;
    if (player->isRagdolled || player->isSitting || player->hasHammer || player->hasExtinguisher) return false;
    FlightEconomy* ledger = FlightEconomy::Instance;
    // The ledger has room for one held item, so a full hand refuses the pickup.
    return ledger && ledger->IsPlaying() && !ledger->HeldItem;
}

bool DroppedFlightItem::Pickup(Player* player) {
    if (!CanPickup(player)) return false;
    // Set before the hand-over, so a second Pickup or a FixedUpdate on this object does nothing.
    Taken = true;
    engine::GameObject* model = Model.Get();
    // Detached with its world pose kept; otherwise a model parented here would be destroyed with
    // this object.
    if (model) model->transform()->SetParent(nullptr, true);
    FlightEconomy::Instance->PickupItem(Item, Value, model);
    if (engine::Scene* s = scene()) s->Destroy(gameObject());
    return true;
}

void DroppedFlightItem::FixedUpdate() {
    if (Taken) return;
    engine::Transform* t = transform();
    // With a drop height of 1.0 the item is put back once it is below -3.0.
    if (t->localPosition().y >= safeLocalPosition.y - FallLimit) return;
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vec3(0.0f));
        body->SetAngularVelocity(engine::Vec3(0.0f));
    }
    t->SetLocalPosition(safeLocalPosition);
}

} // namespace game
