#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/ui/Label.h"
#include <functional>
#include <string>

namespace engine {
class Button;
class Image;
class RectTransform;
} // namespace engine

namespace content {

// Colours of the game's screens (reference canvas 1920 × 1080).
namespace palette {
// Flight HUD, exit and end screens.
inline constexpr engine::Vec4 Panel{0.07f, 0.10f, 0.18f, 0.88f};
inline constexpr engine::Vec4 PanelLight{0.13f, 0.18f, 0.30f, 0.92f};
inline constexpr engine::Vec4 Accent{1.00f, 0.74f, 0.22f, 1.0f};
inline constexpr engine::Vec4 Sky{0.30f, 0.64f, 1.00f, 1.0f};
inline constexpr engine::Vec4 Good{0.30f, 0.80f, 0.46f, 1.0f};
inline constexpr engine::Vec4 Danger{0.90f, 0.32f, 0.30f, 1.0f};
inline constexpr engine::Vec4 Text{0.97f, 0.97f, 1.00f, 1.0f};
inline constexpr engine::Vec4 TextDim{0.74f, 0.79f, 0.90f, 1.0f};
inline constexpr engine::Vec4 Shade{0.0f, 0.0f, 0.0f, 0.55f};
// Main menu: night-sky panels, a warm action colour, gold for coins.
inline constexpr engine::Vec4 MenuShade{0.03f, 0.05f, 0.10f, 0.72f};
inline constexpr engine::Vec4 MenuPanel{0.07f, 0.10f, 0.18f, 0.94f};
inline constexpr engine::Vec4 Card{0.13f, 0.18f, 0.30f, 1.0f};
inline constexpr engine::Vec4 CardEdge{0.22f, 0.30f, 0.46f, 1.0f};
inline constexpr engine::Vec4 Action{1.0f, 0.55f, 0.16f, 1.0f};
inline constexpr engine::Vec4 Secondary{0.22f, 0.52f, 0.86f, 1.0f};
inline constexpr engine::Vec4 Quiet{0.25f, 0.30f, 0.40f, 1.0f};
inline constexpr engine::Vec4 Gold{1.0f, 0.82f, 0.26f, 1.0f};
inline constexpr engine::Vec4 MenuText{0.96f, 0.97f, 1.0f, 1.0f};
inline constexpr engine::Vec4 SubText{0.70f, 0.78f, 0.90f, 1.0f};
inline constexpr engine::Vec4 Green{0.40f, 0.86f, 0.52f, 1.0f};
inline constexpr engine::Vec4 Risk{1.0f, 0.45f, 0.38f, 1.0f};
// Start-up notice card.
inline constexpr engine::Vec4 NoticeBack{0.05f, 0.08f, 0.15f, 1.0f};
inline constexpr engine::Vec4 NoticeText{0.94f, 0.96f, 1.0f, 1.0f};
inline constexpr engine::Vec4 NoticeSubText{0.68f, 0.76f, 0.88f, 1.0f};
} // namespace palette

// Small constructors of canvas objects, anchored inside their parent (anchor (0,0) is top-left).
namespace ui {

struct TextStyle {
    float size = 36.0f;
    engine::Vec4 color = palette::Text;
    engine::Label::Align align = engine::Label::Align::Center;
    bool bold = false;
    bool outline = false;
};
// Text over the 3D view: outlined for readability.
inline TextStyle Outlined(float size, engine::Vec4 color = palette::Text,
                          engine::Label::Align align = engine::Label::Align::Center) {
    return {size, color, align, false, true};
}

struct ButtonStyle {
    engine::Vec4 color;
    float fontSize = 40.0f;
    float cornerRadius = 18.0f;
    engine::Vec4 captionColor = palette::Text;
};

// A rectangle with the default layout, for the caller to set.
engine::GameObject* Node(engine::Scene& scene, const std::string& name, engine::GameObject* parent);
engine::RectTransform* Rect(engine::GameObject* g);
// An empty rectangle stretched over its parent, inset by margins (left, top, right, bottom).
engine::GameObject* Group(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                          engine::Vec4 margins = engine::Vec4(0.0f));
// A rectangle of fixed size at an anchor of the parent.
engine::GameObject* Box(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                        engine::Vec2 size, engine::Vec2 offset = engine::Vec2(0.0f));
// A plain image of a colour on an existing rectangle.
engine::Image* Paint(engine::GameObject* g, engine::Vec4 color, float cornerRadius);
// A box with a plain image (the image's default corners).
engine::Image* Panel(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                     engine::Vec2 size, engine::Vec4 color, engine::Vec2 offset = engine::Vec2(0.0f));
// A label in a box.
engine::Label* Text(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                    engine::Vec2 size, const std::string& text, const TextStyle& style,
                    engine::Vec2 offset = engine::Vec2(0.0f));
// A label filling its parent.
engine::Label* FillText(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                        const std::string& text, const TextStyle& style);
// A button: a painted box with a bold caption child "Text" (none for an empty caption); a click
// handler is wired as an authored listener.
engine::Button* Button(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                       engine::Vec2 size, const std::string& caption, const ButtonStyle& style,
                       engine::Vec2 offset = engine::Vec2(0.0f), std::function<void()> onClick = {});
// Gives the label the text of a language-table key (see LocalizationText).
engine::Label* Localized(engine::Label* label, const std::string& key);
// Marks every label of the scene that has no table key and every drop-down but the language's,
// inactive ones too and the ones made later in play, so that the texts the game writes in Chinese
// show in the chosen language.
void TranslateLabels(engine::Scene& scene);

} // namespace ui

} // namespace content
