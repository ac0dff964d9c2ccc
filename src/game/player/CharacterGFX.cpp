#include "game/player/CharacterGFX.h"
#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/CharacterPresentationRules.h"

namespace game {

void CharacterGFX::Awake() {
    if (bot && botColor == White) botColor = CharacterPresentationRules::RandomBotColor();
    if (!targetRenderer) targetRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
    ApplyColor();
}

void CharacterGFX::ApplyColor() {
    engine::MeshRenderer* renderer = targetRenderer.Get();
    if (!bot || !renderer) return;
    // Each renderer holds its own material, so the colour reaches this body only.
    renderer->material.color = botColor;
    for (const auto& r : matchingRenderers)
        if (engine::MeshRenderer* piece = r.Get()) piece->material.color = botColor;
}

} // namespace game
