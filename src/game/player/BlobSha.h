#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

// A flat shadow under a character: it keeps to the floor below the followed object and shrinks
// as the object rises above it.
class BlobSha : public engine::Component {
public:
    engine::Ref<engine::Transform> followObject;
    // Height of the floor.
    float ysurface = 0.0f;
    float minScale = 0.3f;
    float maxScale = 1.0f;
    float maxHeight = 10.0f;

    void Update() override;
};

} // namespace game
