/*
 * Turns the disabling of a panel object into a PanelClosed call on its shop.
 */
#include "game/progression/CustomizationPanelScope.h"
#include "game/progression/CustomizationManager.h"

namespace game {

void CustomizationPanelScope::OnDisable() {
    // When the owner reference yields null, the closing goes unreported.
    if (auto* shop = owner.Get()) shop->PanelClosed(gameObject());
}

} // namespace game
