#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

// Outside scenery moving past the plane along world −z while the plane flies: clouds and ground
// wrap round to the front again after wrapLength, drifting hazards end after lifetime.
class OutsideDrift : public engine::Component {
public:
    float speed = 60.0f;
    // > 0: once it has moved this far behind its start it jumps forward by twice the length.
    float wrapLength = 0.0f;
    // > 0: destroyed after this many seconds.
    float lifetime = 0.0f;
    // Moves only while a flight is in the air.
    bool onlyInFlight = true;
    // Put back to its first position whenever it is enabled.
    bool resetOnEnable = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Vec3 start{0.0f};
    float age = 0.0f;
};

} // namespace game
