#pragma once
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"

namespace game {

class GameManager;

// Keeps a reference to the game controller, taken from its Instance when left empty; it creates
// nothing (the controller creates the crew mates).
class SpawnBots : public NetworkBehaviour {
public:
    engine::Ref<GameManager> gameManager;
    void Spawned() override;
    void FixedUpdateNetwork() override;

private:
    void TakeController();
};

} // namespace game
