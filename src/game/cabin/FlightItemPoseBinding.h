#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/physics/Bounds.h"
#include "game/cabin/FlightItemCatalog.h"
#include <memory>
#include <string>

namespace game {

// Keeps a held item model fitted to a hand: sized by its catalog pose, its grip point on the
// palm (a passenger holds it between both palms). Edits to the pose show at once.
class FlightItemPoseBinding : public engine::Component {
public:
    std::shared_ptr<const FlightItemCatalog::Pose> pose;
    std::string itemName;
    bool passengerPose = false;
    engine::Vec3 baseScale{1.0f};
    bool initialized = false;
    engine::Bounds modelBounds{engine::Vec3(0.0f), engine::Vec3(0.1f)};
    engine::Ref<engine::Transform> hand;
    engine::Ref<engine::Transform> otherHand;
    // The pose values last applied, to notice edits.
    float size = 0.2f;
    bool autoFit = true;
    engine::Vec3 offset{0.0f}, angles{0.0f}, scale{1.0f}, grip{0.0f};

    void Bind(engine::Transform* targetHand, const std::string& name, bool passenger);
    void Apply();
    void PositionAtPalm();
    static engine::Vec3 Palm(const engine::Transform* bone);
    engine::Vec3 AnchorPosition() const;
    engine::Vec3 WorldGripPoint() const;
    engine::Bounds ReadModelBounds() const;

    int ExecutionOrder() const override { return 210; }
    void LateUpdate() override;

private:
    std::shared_ptr<const FlightItemCatalog::Pose> CatalogPose() const;
};

} // namespace game
