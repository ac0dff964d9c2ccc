#pragma once
#include "app/ScriptCommand.h"
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {
class Scene;
}

namespace app {

// What one area of the game brings to scripted play: its commands and its parts of the dumped
// state. Each area lives in its own file; ScriptRegistry gathers them.
struct ScriptArea {
    // Writes this area's keys into the state; a key appears only when the part of the game behind
    // it exists in the scene.
    using DumpSection = void (*)(const engine::Scene& scene, nlohmann::json& state);

    const char* name;
    std::vector<ScriptCommand> commands;
    std::vector<DumpSection> dump;
};

} // namespace app
