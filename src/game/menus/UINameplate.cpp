/*
 * Writes a filtered nickname to the label and, in the late update, turns the plate to look along
 * the line from the camera.
 */
#include "game/menus/UINameplate.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "game/host/WordFilter.h"

namespace game {

void UINameplate::SetNickname(const std::string& text) {
    if (auto* label = NicknameText.Get()) label->text = WordFilter::Clean(text);
}

void UINameplate::Start() {
    if (auto* cam = engine::Camera::Main()) cameraTransform = cam->transform();
}

void UINameplate::LateUpdate() {
    auto* cam = cameraTransform.Get();
    if (!cam) return;
    const engine::Vec3 away = transform()->position() - cam->position();
    // At the camera's own position there is no direction to look in, so the rotation stays.
    if (engine::VecMath::SqrMagnitude(away) < 1e-8f) return;
    transform()->SetRotation(engine::VecMath::LookRotation(away));
}

} // namespace game
