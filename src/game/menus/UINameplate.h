#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <string>

namespace engine {
class Label;
class Transform;
} // namespace engine

namespace game {

// A nickname plate that turns to face away from the main camera.
class UINameplate : public engine::Component {
public:
    engine::Ref<engine::Label> NicknameText;

    void SetNickname(const std::string& text);
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Transform> cameraTransform;
};

} // namespace game
