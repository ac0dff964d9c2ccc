#pragma once
#include <nlohmann/json.hpp>

namespace engine {
class Scene;
}

namespace app {

// The game's state as scripted play and its tests see it: the clock, then each area's dump
// sections in the order of ScriptRegistry::Default(). A key appears only when the part of the
// game behind it exists in the scene; nothing is made up.
class StateDump {
public:
    static nlohmann::json Capture(const engine::Scene* scene);
};

} // namespace app
