#pragma once

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {
class GameManager;
}

namespace content {

// The video offers: in flight the tools, passives, skill uses and repairs (the root handed to the
// game controller); in the menu the coins and a pair of glasses. Needs the menu built.
void BuildRewards(engine::Scene& scene, engine::GameObject* canvas, game::GameManager& game);

} // namespace content
