#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
class Animator;
}

namespace game {

// The plane as the crew sees it: the take-off sequence (doors closing, the ground scenery
// falling away, the clouds closing in), when the parachute becomes available, and the cockpit's
// status diagram of engines, wings and hull in red (damaged) or blue (intact).
class PlaneView : public engine::Component {
public:
    static inline PlaneView* Instance = nullptr;
    // Name of the body's door state and of the one state every take-off animation plays.
    static constexpr const char* DoorCloseState = "DoorClose";
    static constexpr const char* PlayState = "Play";
    static constexpr float CloudsDelay = 5.0f;

    bool planeFlying = false;
    bool AscentComplete = false;
    bool cloudsStarted = false;
    // Take-off progress at which the parachute becomes available (0.5 … 1).
    float parachuteRevealProgress = 0.75f;
    float AscentProgress = 0.0f;
    bool ParachuteReady = false;
    engine::Ref<engine::Animator> PlaneAnim;
    engine::Ref<engine::Animator> startingScene, lever, cloudsDown;
    engine::Ref<engine::MeshRenderer> rightEngineUI, leftEngineUI, rightWingUI, leftWingUI;
    engine::Ref<engine::MeshRenderer> hullLeft1, hullLeft2, hullRight1, hullRight2;
    engine::Material planeRed, planeBlue;

    // After a revive: flying again with the doors already shut.
    void ResumeFlight();
    void Clouds();
    void RefreshStatusDiagram();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool DoorOver() const;
};

} // namespace game
