#include "content/MenuBuilder.h"

namespace content {
engine::GameObject* BuildMainMenu(engine::Scene&, engine::GameObject*) { return nullptr; }
} // namespace content
