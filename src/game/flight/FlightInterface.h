#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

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

    void ShowRoutes();
    void ShowFleet();
    void CloseDialog();
    void CaptureSnapshot(bool frameAircraft);
    void ClearResult();

    void Start() override;
};

} // namespace game
