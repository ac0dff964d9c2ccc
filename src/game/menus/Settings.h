#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace game {

// The HUD layout settings; for now only what a flight start needs: the touch-control rig is
// shown and the layout editing screen hidden.
class Settings : public engine::Component {
public:
    engine::Ref<engine::GameObject> touchControls;
    engine::Ref<engine::GameObject> changeHudScreen;

    void StartGame();
};

} // namespace game
