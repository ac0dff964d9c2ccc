#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "game/player/InteractableType.h"
#include <string>

namespace engine {
class Animator;
class Collider;
} // namespace engine

namespace game {

class Player;
class Bot;
class Passenger;
class MachineGun;
class BaggageColor;

// Something in the cabin the crew acts on: the lever, doors, tool racks, passengers, hull panels,
// bags, fires, chairs, gun mounts, wing ice and dropped items. The player and bots share it.
class InteractionPoint : public engine::Component {
public:
    static constexpr float HullHitsToRepair = 5.0f;
    static constexpr float IceHitsToBreak = 4.0f;
    static constexpr float FireUnitsToPutOut = 3.0f;

    InteractableType Type = InteractableType::Lever;
    // The passenger of a Passenger point; taken from the same object at creation when missing.
    engine::Ref<Passenger> p;
    // The passenger whose seat a Chair point is; the seat takes nobody while its passenger is in it.
    engine::Ref<Passenger> occupant;
    // Hull panel index in the flight timeline (HullHammerRepair).
    int hullIndex = 0;
    // Index into the timeline's Fires flags; negative = none.
    int fireIndex = -1;
    // Index into the timeline's IceBools flags; negative = none.
    int iceIndex = -1;
    // The gun of a mount (MGRight, MGLeft).
    engine::Ref<MachineGun> mg;
    // Bags: true while the bag sits in its rack.
    bool _CannotInteract = false;
    engine::Ref<engine::Animator> door;
    // Set once a lever has been pulled.
    bool consumed = false;
    engine::Ref<BaggageColor> baggage;
    engine::Ref<engine::Collider> interactionCollider;

    bool DoorOpened() const { return doorOpened; }
    void SetDoorOpened(bool value) { doorOpened = value; }
    // Progress of the current repair, de-icing or extinguishing.
    float HullcurrentHits() const { return hullcurrentHits; }
    void SetHullcurrentHits(float value) { hullcurrentHits = value; }

    // Whether the point is out of use right now.
    bool CannotInteract() const;
    // Whether a ray hit on this point makes it the player's CurrentInteraction.
    bool CanTarget(Player* player) const;
    // Whether the player may act on it now.
    bool CanInteract(Player* player) const;
    std::string GetPrompt(Player* player) const;
    // The same prompt written into out, reusing its storage (the player asks every frame).
    void GetPrompt(Player* player, std::string& out) const;
    // The player's action (acts for the game controller's local player).
    void Interact();
    void RPC_RequestInteraction();
    // Where a player mounting this gun point is held: the timeline's gunner seat of its side.
    engine::Vec3 GunnerSeat() const;
    // One unit of extinguishing (grown by the fire efficiency).
    void RPC_PutOffFires();
    // One hammer hit on a hull panel or on ice.
    void RPC_HitHull();
    // Puts this fire out at once (bucket skill).
    void RPC_PutOffFiresAll();
    // A bag was knocked out of its rack: its point can now return it.
    void SetBagDisplaced();

    // Bot entry.
    engine::Vec3 ClosestInteractionPoint(engine::Vec3 origin) const;
    bool BotInRange(engine::Vec3 origin) const;
    bool CanBotInteract(Bot* bot) const;
    bool BotInteract(Bot* bot);

    void Awake() override;
    // Drops the progress of a repair, de-icing or extinguishing whose task has closed.
    void Update() override;

private:
    // The repair, fire, ice and bag work the player and the bots share; false for other types.
    bool WorkOnTask();
    void ToggleDoor(bool opened);
    void ReturnBag();

    bool doorOpened = false;
    float hullcurrentHits = 0.0f;
};

} // namespace game
