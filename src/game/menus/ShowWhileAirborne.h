#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace game {

// Shows `target` only while the plane is in the air (the lever pulled, the flight not over) and
// no guided flight runs: the offers that help with the flight itself stay out of the way while
// the crew boards.
class ShowWhileAirborne : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;

    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
    // Whether the offers under `target` apply now.
    static bool Airborne();

private:
    void Refresh();
};

} // namespace game
