#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

class GameManager;

// Holds the exit pause for as long as its screen object is shown.
class ExitScreenPause : public engine::Component {
public:
    engine::Ref<GameManager> game;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace game
