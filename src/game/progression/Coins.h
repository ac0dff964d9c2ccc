#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <vector>

namespace engine {
class GameObject;
class Label;
} // namespace engine

namespace game {

// Shows `target` while any of `requiredObjects` is shown, and a cooldown read-out.
class Coins : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> requiredObjects;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> watchadButton;
    engine::Ref<engine::Label> cooldown;
    // Seconds on the unscaled clock since start-up.
    float nextAvailableAt = 0.0f;

    static constexpr const char* CooldownKey = "CoinsCooldown";

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    int shownSeconds = -1;
};

} // namespace game
