/*
 * Hands the engine a build index, a name and a builder function for both scenes.
 */
#include "content/Scenes.h"
#include "content/GameScene.h"
#include "content/StartupScene.h"

namespace content {
void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(StartupSceneIndex, "Startup", BuildStartupScene);
    engine.RegisterScene(GameSceneIndex, "Game", BuildGameScene);
}
} // namespace content
