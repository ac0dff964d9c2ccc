#include "content/InteractionPointsBuilder.h"

namespace content {
void BuildInteractionPoints(engine::Scene&) {}
} // namespace content
