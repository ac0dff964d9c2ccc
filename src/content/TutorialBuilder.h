#pragma once

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace content {

// The guided flight: its dialogue figure and line on the canvas, the guide arrows in the cabin, the
// two lesson passengers beside the first hull panel (the others stay away), the lever and the
// lesson bag. Needs the cabin, its passengers and interaction points already built.
void BuildTutorial(engine::Scene& scene, engine::GameObject* canvas);

} // namespace content
