#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include <memory>

namespace engine {
class Camera;
class RenderTexture;
} // namespace engine

namespace game {

class FlightEconomy;

// Presents the flight model around the menu: starts a replayed route after a scene reload,
// forwards the route and fleet dialogs to the main menu, and takes the end-of-flight photograph.
class FlightInterface : public engine::Component {
public:
    static constexpr const char* ReplayRouteKey = "Tarv.ReplayRoute";

    engine::Ref<FlightEconomy> economy;
    // Part of the view the aircraft may fill in the photograph (used clamped to 0.5 … 0.98).
    float snapshotCoverage = 0.92f;
    float snapshotFieldOfView = 50.0f;
    // Direction of the photographer from the aircraft (x sideways, y up, z forward).
    engine::Vec3 snapshotRearOffset{0.25f, -0.35f, -1.0f};
    static constexpr int SnapshotWidth = 800;
    static constexpr int SnapshotHeight = 450;

    void ShowRoutes();
    void ShowFleet();
    void CloseDialog();
    void CaptureSnapshot(bool frameAircraft);
    void ClearResult();
    // The last photograph, or null before any.
    std::shared_ptr<engine::RenderTexture> Snapshot() const { return snapshot; }
    // Poses the camera so that the whole aircraft fills the frame; false when it cannot.
    bool FrameAircraft(engine::Camera& camera);

    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<engine::RenderTexture> snapshot;
};

} // namespace game
