#include "content/StartupScene.h"

namespace content {
void BuildStartupScene(engine::Scene&) {}
} // namespace content
