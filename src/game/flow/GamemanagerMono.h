#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

class GameManager;

// Holds a reference to the game controller, taken from its Instance when left empty.
class GamemanagerMono : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;
    void Awake() override;
};

} // namespace game
