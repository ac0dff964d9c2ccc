#include "content/PlayerTemplate.h"

namespace content {
engine::ObjectTemplate PlayerTemplate() {
    return [](engine::Scene& scene) { return scene.CreateObject("Player"); };
}
} // namespace content
