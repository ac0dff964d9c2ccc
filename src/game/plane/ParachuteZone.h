#pragma once
#include "engine/Object.h"
#include "game/flight/FlightJumpZone.h"

namespace engine {
class BoxCollider;
class GameObject;
class WorldLabel;
} // namespace engine

namespace game {

// The jump spot by the rear door: a marker while the parachute can be used, a guide label that
// leads the player there, and the answer to whether the player stands in it.
class ParachuteZone : public FlightJumpZone {
public:
    static constexpr float MaxHorizontalDistance = 1.5f;
    static constexpr float EyeLift = 0.6f;

    engine::Ref<engine::BoxCollider> area;
    engine::Ref<engine::GameObject> marker;
    engine::Ref<engine::WorldLabel> label;

    // Jumping is possible now: the take-off has revealed the parachute and the flight runs.
    bool Available() const;
    bool Contains(const Player* player) const override;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

} // namespace game
