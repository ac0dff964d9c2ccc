#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace game {

// An erupting volcano: during the volcano scenario it throws lava balls towards the plane at
// random intervals.
class Volcano : public engine::Component {
public:
    engine::Vec3 launchForceOffset{0.0f, 10.0f, 0.0f};
    float spread = 2.0f;
    // Launches even outside the volcano scenario.
    bool forceVolcano = false;
    engine::Ref<engine::GameObject> ballTemplate;
    float minInterval = 3.0f;
    float maxInterval = 8.0f;
    // What the balls are aimed at; the local player's body (or the respawn point) without one.
    engine::Ref<engine::GameObject> plane;
    float timer = 0.0f;

    engine::GameObject* SpawnTemplate() const { return ballTemplate.Get(); }
    void SpawnNow() { Launch(); }
    // Throws one ball and draws the next interval.
    void Launch();
    void ResetTimer();

    void Start() override;
    void Update() override;
};

} // namespace game
