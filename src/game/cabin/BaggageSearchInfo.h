#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class WorldLabel;
class Slider;
class Image;
} // namespace engine

namespace game {

// The floating label over the bag the player aims at: how many searches it has left. One for
// the whole cabin. The search progress itself is the flight HUD's; its own progress display stays
// hidden.
class BaggageSearchInfo : public engine::Component {
public:
    engine::Ref<engine::GameObject> countGroup;
    engine::Ref<engine::WorldLabel> countText;
    engine::Ref<engine::GameObject> progressGroup;
    engine::Ref<engine::WorldLabel> progressText;
    engine::Ref<engine::Image> progressRing;
    engine::Ref<engine::Slider> progressSlider;

    int ExecutionOrder() const override { return 220; }
    void LateUpdate() override;

private:
    int shownCount = -1;
};

} // namespace game
