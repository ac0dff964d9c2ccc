/*
 * Records each child renderer's material once, then picks between that and the two override
 * materials whenever a flag changes.
 */
#include "game/player/PlayerVisibility.h"
#include "engine/GameObject.h"

namespace game {

void PlayerVisibility::Awake() {
    renderers.clear();
    originals.clear();
    std::vector<engine::MeshRenderer*> found;
    gameObject()->GetComponentsInChildren<engine::MeshRenderer>(found, true);
    for (engine::MeshRenderer* r : found) {
        renderers.emplace_back(r);
        originals.push_back(r->material);
    }
}
void PlayerVisibility::SetInvisible(bool value) {
    isInvisible = value;
    Apply();
}

void PlayerVisibility::SetTranslucent(bool value) {
    isTranslucent = value;
    Apply();
}

// Recomputes from both flags, so clearing invisibility while translucency is still set goes to the
// translucent material. A flag whose material is not set falls through to the next choice.
void PlayerVisibility::Apply() {
    for (size_t i = 0; i < renderers.size(); ++i) {
        engine::MeshRenderer* r = renderers[i].Get();
        if (!r) continue;
        if (isInvisible && invisibleMaterial) r->material = *invisibleMaterial;
        else if (isTranslucent && translucentMaterial) r->material = *translucentMaterial;
        else if (i < originals.size()) r->material = originals[i];
    }
}

} // namespace game
