#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

class Player;
class Bot;

// A door-mounted machine gun. For now it knows who is mounted on it; aiming and firing come later.
class MachineGun : public engine::Component {
public:
    // The player mounted on the gun, or none.
    engine::Ref<Player> currentPlayerAttached;
    // The crew mate operating the gun, or none.
    engine::Ref<Bot> currentBotAttached;

    // Lets go of the crew mate operating the gun (a player is mounting it).
    void ReleaseBot();
};

} // namespace game
