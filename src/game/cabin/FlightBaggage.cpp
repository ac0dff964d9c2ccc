/*
 * Counts down a bag's searches from the number the flight rules give, and works out where its
 * count label floats.
 */
#include "game/cabin/FlightBaggage.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/flight/FlightRules.h"

namespace game {

void FlightBaggage::Start() { ResetSearches(); }

void FlightBaggage::ResetSearches() { Remaining = FlightRules::BaggageSearches(); }

bool FlightBaggage::Consume() {
    if (Remaining <= 0) return false;
    --Remaining;
    return true;
}

engine::Vec3 FlightBaggage::SearchUiPosition() const {
    if (const auto* look = GetComponentInChildren<engine::MeshRenderer>(true)) {
        engine::MeshRenderer::Bounds b = look->WorldBounds();
        // Half the height plus 0.45: bounds centred at height 2 with a half-height of 0.3 put the
        // label at 2.75.
        return b.center + engine::Vec3(0.0f, b.extents.y + 0.45f, 0.0f);
    }
    return transform()->position() + engine::Vec3(0.0f, 1.0f, 0.0f);
}

} // namespace game
