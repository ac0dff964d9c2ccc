#pragma once

namespace game {

// What an interaction point marks.
enum class InteractableType {
    Lever = 0,
    Door = 1,
    Hammer = 2,
    Extingisher = 3,
    Passenger = 4,
    HullHammerRepair = 5,
    MachineGun = 6,
    Bag = 7,
    Fires = 8,
    Chair = 9,
    MGRight = 10,
    MGLeft = 11,
    Ice = 12,
    DroppedItem = 13,
};

} // namespace game
