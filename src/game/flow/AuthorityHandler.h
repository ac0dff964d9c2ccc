#pragma once
#include "game/flow/NetworkBehaviour.h"

namespace game {

// Authority hand-over point; everything is owned locally, so spawning it does nothing.
class AuthorityHandler : public NetworkBehaviour {
public:
    void Spawned() override {}
};

} // namespace game
