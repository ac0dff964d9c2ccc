#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Animator;
}

namespace game {

// Takes over an animator's root motion: the displacement is kept in posdelta and the object is
// not moved by it.
class RootMotionHandler : public engine::Component {
public:
    engine::Vec3 posdelta{0.0f};
    engine::Ref<engine::Animator> anim;

    void Start() override;
    // The animator's root displacement of this update.
    void OnAnimatorMove(engine::Vec3 displacement) { posdelta = displacement; }
};

} // namespace game
