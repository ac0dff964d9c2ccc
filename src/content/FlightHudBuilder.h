#pragma once
#include "engine/Scene.h"

namespace content {

// The flight HUD's money read-outs, the objective list, the action button's icons and captions,
// the search button and the progress bar of a search or a jump. Built under the in-flight HUD
// once the HUD builder has made it.
void BuildFlightHud(engine::Scene& scene);

// The rematch screen's settlement card: the photograph in its frame, the stamp, the result lines
// and the replay, revive, home and double buttons.
void BuildSettlementCard(engine::Scene& scene);

} // namespace content
