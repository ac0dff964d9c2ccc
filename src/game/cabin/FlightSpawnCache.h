#pragma once
#include "engine/Component.h"

namespace game {

// Keeps prepared item models ready so that a found item appears without a hitch.
class FlightSpawnCache : public engine::Component {
public:
    static inline FlightSpawnCache* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace game
