#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// The places the crew mates use: where they fetch tools and the points they wander between.
class BotWorkPlaces : public engine::Component {
public:
    static inline BotWorkPlaces* Instance = nullptr;

    engine::Ref<engine::GameObject> hammerExtinguisherSpot;
    // Wander points; an empty list counts as none.
    std::vector<engine::Ref<engine::GameObject>> randomPatrol;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace game
