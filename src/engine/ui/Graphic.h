#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Something the canvas paints; it may catch pointer hits.
class Graphic : public Component {
public:
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;
    // Alpha after every CanvasGroup above multiplies in.
    float EffectiveAlpha() const;
};

} // namespace engine
