/*
 * Fades a lightning flash and then switches its own object off, ready to be enabled again. Awake
 * pairs each renderer with its first colour, OnEnable draws a new duration, and Update lowers the
 * alpha as the timer runs down. Lightning sets pos and the transform together, so the pinning in
 * Update holds the place it chose.
 */
#include "game/plane/Bolt.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/MeshRenderer.h"
#include <algorithm>

namespace game {

void Bolt::Awake() {
    NetworkBehaviour::Awake();
    if (materialInstance.empty()) {
        std::vector<engine::MeshRenderer*> pieces;
        gameObject()->GetComponentsInChildren(pieces, true);
        for (engine::MeshRenderer* piece : pieces) materialInstance.emplace_back(piece);
    }
    // A dead reference still gets an entry (white), which keeps baseColor on the same indices as
    // materialInstance for SetAlpha.
    for (const auto& ref : materialInstance) baseColor.push_back(ref ? ref->material.color : engine::Vec4(1.0f));
    timer = lifetime;
    pos = transform()->localPosition();
}

void Bolt::OnEnable() {
    lifetime = timer = engine::Random::Range(0.5f, 2.0f);
    SetAlpha(FlashAlpha);
}

void Bolt::SetAlpha(float alpha) {
    for (size_t i = 0; i < materialInstance.size(); ++i)
        if (engine::MeshRenderer* piece = materialInstance[i].Get())
            piece->material.color = engine::Vec4(engine::Vec3(baseColor[i]), alpha);
}

void Bolt::Update() {
    timer -= engine::Time::DeltaTime();
    // With lifetime 2 and timer 0.5 the alpha is 0.3 × 0.25 = 0.075.
    SetAlpha(FlashAlpha * std::clamp(lifetime > 0.0f ? timer / lifetime : 0.0f, 0.0f, 1.0f));
    if (transform()->localPosition() != pos) transform()->SetLocalPosition(pos);
    if (timer <= 0.0f) gameObject()->SetActive(false);
}

} // namespace game
