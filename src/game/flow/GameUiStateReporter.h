#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class GameManager;

// Tells the host activity which screen the player is looking at, as a small code, whenever
// that changes.
class GameUiStateReporter : public engine::Component {
public:
    struct ScreenState {
        engine::Ref<engine::GameObject> screen;
        int state = 0;
    };
    static constexpr int InFlightState = 2;
    static constexpr int FleetPanelState = 6;
    static constexpr int RoutePanelState = 7;

    static inline GameUiStateReporter* instance = nullptr;

    // Screens to watch, in priority order (the first shown one gives the code).
    std::vector<ScreenState> screens;
    engine::Ref<GameManager> game;
    int lastState = -1;
    int lastVisibleScreens = -1;

    // Reports through the live reporter, if any.
    static void ReportVisibleState();
    void Report();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    int ExecutionOrder() const override { return 1000; }

private:
    // Sends a code to the host bridge.
    static void SendToHost(int state);
};

} // namespace game
