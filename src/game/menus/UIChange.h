#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// A button action that swaps one set of screens for another.
class UIChange : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> OldUI;
    std::vector<engine::Ref<engine::GameObject>> NewUI;
    bool sound = true;

    void UIchange();
};

} // namespace game
