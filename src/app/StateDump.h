#pragma once
#include "engine/Math.h"
#include <nlohmann/json.hpp>

namespace engine {
class Scene;
}

namespace app {

// The game's state as scripted play and its tests see it. A key appears only when the part of
// the game behind it exists in the scene; nothing is made up.
class StateDump {
public:
    static nlohmann::json Capture(const engine::Scene* scene);
    // Moves the player's body (and view yaw, unless NaN). False without a player.
    static bool TeleportPlayer(engine::Scene& scene, engine::Vec3 position, float yaw);
};

} // namespace app
