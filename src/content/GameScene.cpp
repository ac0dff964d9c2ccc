#include "content/GameScene.h"

namespace content {
void BuildGameScene(engine::Scene&) {}
} // namespace content
