/*
 * Turns the tag to the main camera after the updates and scales it by distance.
 */
#include "game/menus/NameTag.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"

namespace game {

void NameTag::LateUpdate() {
    auto* cam = engine::Camera::Main();
    if (!cam) return;
    const engine::Vec3 camPos = cam->transform()->position();
    transform()->LookAt(camPos);
    const float distance = engine::VecMath::Magnitude(camPos - transform()->position());
    // With the default values, a distance of 30 gives 0.03, while 5 gives 0.005, raised to 0.01.
    const float s = engine::Mathf::Clamp(distance * scaleMultiplier, minScale, maxScale);
    transform()->SetLocalScale(engine::Vec3(-s, s, s));
}

} // namespace game
