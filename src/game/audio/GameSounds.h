#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <cstdint>
#include <vector>

namespace game {

class FlightEconomy;

// The named sounds that answer what happens in the game rather than a button: "Coins" when the
// flight's earnings grow or the coin balance shown rises (a confiscated valuable, a reward, the
// settlement paying out, the daily reward), "Impact" when a body hits the floor (the player or a
// crew mate knocked down) or an ice shard strikes the plane. Each sound at most once a frame.
class GameSounds : public engine::Component {
public:
    static constexpr const char* CoinsSound = "Coins";
    static constexpr const char* ImpactSound = "Impact";

    // Late, after the frame's game logic has changed what it listens to.
    void LateUpdate() override;
    void OnDisable() override { primed = false; }

private:
    // Remembers the present state, so that only later changes sound.
    void Reset();
    bool BodiesLanded();

    // False until a first frame has recorded the state (the balance loads with the scene).
    bool primed = false;
    engine::Ref<FlightEconomy> ledger;
    int earnings = 0;
    int32_t shownCoins = -1;
    bool iceShard = false;
    bool playerDown = false;
    std::vector<bool> botsDown;
};

} // namespace game
