#pragma once
#include "engine/Component.h"

namespace game {

class Player;

// The area by the rear door the player parachutes out from, as the cabin actions see it. The
// parachute zone implements it and makes itself Instance while it lives; its transform's parent is
// the cabin.
class FlightJumpZone : public engine::Component {
public:
    static inline FlightJumpZone* Instance = nullptr;

    virtual bool Contains(const Player* player) const = 0;
};

} // namespace game
