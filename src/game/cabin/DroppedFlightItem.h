#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class FlightItem;
class Player;

// An item lying loose in the cabin ("Dropped_" + its name) that anyone may pick up again. One
// that falls through the floor or out of the moving cabin comes back to where it was dropped.
class DroppedFlightItem : public engine::Component {
public:
    // How far below its drop point an item may fall before it is put back.
    static constexpr float FallLimit = 4.0f;

    FlightItem* Item = nullptr;
    int Value = 0;
    engine::Ref<engine::GameObject> Model;
    bool Taken = false;
    engine::Vec3 safeLocalPosition{0.0f};

    void Initialize(FlightItem* item, int value, engine::GameObject* model);
    bool CanPickup(const Player* player) const;
    bool Pickup(Player* player);

    void FixedUpdate() override;
};

} // namespace game
