#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/ui/Label.h"
#include <string>

namespace game {
class GameManager;
}
namespace engine {
class Button;
class Image;
}

namespace content {

// Colours and sizes shared by the game's screens (reference canvas 1920 × 1080).
namespace palette {
inline constexpr engine::Vec4 Panel{0.07f, 0.10f, 0.18f, 0.88f};
inline constexpr engine::Vec4 PanelLight{0.13f, 0.18f, 0.30f, 0.92f};
inline constexpr engine::Vec4 Accent{1.00f, 0.74f, 0.22f, 1.0f};
inline constexpr engine::Vec4 Sky{0.30f, 0.64f, 1.00f, 1.0f};
inline constexpr engine::Vec4 Good{0.30f, 0.80f, 0.46f, 1.0f};
inline constexpr engine::Vec4 Danger{0.90f, 0.32f, 0.30f, 1.0f};
inline constexpr engine::Vec4 Text{0.97f, 0.97f, 1.00f, 1.0f};
inline constexpr engine::Vec4 TextDim{0.74f, 0.79f, 0.90f, 1.0f};
inline constexpr engine::Vec4 Clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr engine::Vec4 Shade{0.0f, 0.0f, 0.0f, 0.55f};
} // namespace palette

// Small constructors of canvas objects, anchored inside their parent.
namespace ui {
// An empty rectangle stretched over its parent (a group).
engine::GameObject* Group(engine::Scene& scene, const std::string& name, engine::GameObject* parent);
// A rectangle of fixed size at an anchor of the parent (anchor (0,0) is top-left).
engine::GameObject* Box(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                        engine::Vec2 size, engine::Vec2 offset = engine::Vec2(0.0f));
engine::Image* Panel(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                     engine::Vec2 size, engine::Vec4 color, engine::Vec2 offset = engine::Vec2(0.0f));
engine::Label* Text(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                    engine::Vec2 size, const std::string& text, float fontSize, engine::Vec4 color = palette::Text,
                    engine::Label::Align align = engine::Label::Align::Center, engine::Vec2 offset = engine::Vec2(0.0f));
// A button: a rounded panel with a caption child "Text".
engine::Button* Button(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                       engine::Vec2 size, const std::string& caption, engine::Vec4 color, float fontSize = 40.0f,
                       engine::Vec2 offset = engine::Vec2(0.0f));
} // namespace ui

// Builds the flight HUD under the screen canvas: the "GameUI" group with the HUD, the crosshair,
// the notification banner and the touch controls, and wires them into the game controller.
void BuildHud(engine::Scene& scene, engine::GameObject* canvas, game::GameManager& game);

} // namespace content
