#pragma once
#include "engine/Component.h"

namespace engine {

// Fades and locks everything below it.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

} // namespace engine
