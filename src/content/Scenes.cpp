#include "content/Scenes.h"

namespace content {
void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(StartupSceneIndex, "Startup", [](engine::Scene&) {});
    engine.RegisterScene(GameSceneIndex, "Game", [](engine::Scene&) {});
}
} // namespace content
