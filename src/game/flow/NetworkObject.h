#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "game/flow/PlayerRef.h"

namespace game {

class NetworkRunner;

// Marks the root of an object with behaviours; every authority test answers as the local owner.
class NetworkObject : public engine::Component {
public:
    bool stateAuthority = true;
    int inputAuthority = 0;

    bool HasStateAuthority() const { return stateAuthority; }
    PlayerRef InputAuthority() const { return PlayerRef{inputAuthority}; }
    bool HasInputAuthority() const { return inputAuthority >= 0; }

    NetworkRunner* Runner() const;
    void SetRunner(NetworkRunner* value);

    void Awake() override;

private:
    engine::Ref<NetworkRunner> runner;
};

} // namespace game
