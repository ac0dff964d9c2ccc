#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <string>

namespace engine {
class GameObject;
}

namespace game {

// The start-up compliance screen: shows the channel's notice for a moment, then loads the game.
class Health : public engine::Component {
public:
    engine::Ref<engine::GameObject> health;
    // The scene loaded after the notice, by name; `nextSceneIndex` (when not negative) wins.
    std::string NextScene;
    int nextSceneIndex = -1;
    float noticeSeconds = 3.0f;

    void Start() override;

private:
    void LoadNext();
};

} // namespace game
