#pragma once
#include "engine/Component.h"

namespace game {

// A world name tag that looks at the main camera and keeps a readable size with distance.
class NameTag : public engine::Component {
public:
    float scaleMultiplier = 0.001f;
    float minScale = 0.01f;
    float maxScale = 0.05f;

    void LateUpdate() override;
};

} // namespace game
