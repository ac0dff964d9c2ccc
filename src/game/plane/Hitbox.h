#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace game {

// A hit volume inside a canyon or ice piece: touching the plane strikes it once, or (on an ice
// volume, half the time) ices a wing.
class Hitbox : public engine::Component {
public:
    // Its box collider's node; its own node when not set.
    engine::Ref<engine::GameObject> boxCollider;
    bool iceCanyon = false;
    bool hashit = false;
    bool hasPrevious = false;
    engine::Vec3 previousCentre{0.0f};

    void Checker();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace game
