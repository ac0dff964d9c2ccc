/*
 * Small factories that create UI nodes with less repetition. Node makes the object with its
 * RectTransform; Group and Box build on it, one stretching to the parent and the other placing a
 * fixed size at an anchor. Panel, Text, FillText and Button then add the visible components to
 * such a node and return the component, so callers can adjust it further.
 */
#include "content/UiKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Dropdown.h"
#include "game/menus/LanguageChoice.h"
#include "game/menus/LabelTranslation.h"
#include "game/menus/LocalizationText.h"
#include "game/menus/TranslatedDropdown.h"
#include "game/menus/TranslatedLabel.h"

namespace content::ui {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;

// A null parent puts the node at the scene root. The RectTransform is added here because Rect, and
// through it Group and Box, expects to find one.
GameObject* Node(engine::Scene& scene, const std::string& name, GameObject* parent) {
    GameObject* g = scene.CreateObject(name, parent ? parent->transform() : nullptr);
    g->AddComponent<engine::RectTransform>();
    return g;
}

engine::RectTransform* Rect(GameObject* g) { return g->GetComponent<engine::RectTransform>(); }

GameObject* Group(engine::Scene& scene, const std::string& name, GameObject* parent, Vec4 margins) {
    GameObject* g = Node(scene, name, parent);
    Rect(g)->Stretch(margins);
    return g;
}

GameObject* Box(engine::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size,
                Vec2 offset) {
    GameObject* g = Node(scene, name, parent);
    Rect(g)->Place(anchor, size, offset);
    return g;
}

// Adds a new Image on every call rather than recolouring an existing one, so call it once per
// node.
engine::Image* Paint(GameObject* g, Vec4 color, float cornerRadius) {
    auto* image = g->AddComponent<engine::Image>(color);
    image->cornerRadius = cornerRadius;
    return image;
}

// Unlike Paint it sets no corner radius; callers wanting rounded corners set it on the returned
// image.
engine::Image* Panel(engine::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size,
                     Vec4 color, Vec2 offset) {
    return Box(scene, name, parent, anchor, size, offset)->AddComponent<engine::Image>(color);
}

namespace {

engine::Label* AddLabel(GameObject* g, const std::string& text, const TextStyle& style) {
    auto* label = g->AddComponent<engine::Label>(text, style.size, style.color);
    label->alignment = style.align;
    label->bold = style.bold;
    label->outline = style.outline;
    return label;
}

} // namespace

engine::Label* Text(engine::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size,
                    const std::string& text, const TextStyle& style, Vec2 offset) {
    return AddLabel(Box(scene, name, parent, anchor, size, offset), text, style);
}

engine::Label* FillText(engine::Scene& scene, const std::string& name, GameObject* parent, const std::string& text,
                        const TextStyle& style) {
    return AddLabel(Group(scene, name, parent), text, style);
}

engine::Button* Button(engine::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size,
                       const std::string& caption, const ButtonStyle& style, Vec2 offset,
                       std::function<void()> onClick) {
    GameObject* g = Box(scene, name, parent, anchor, size, offset);
    Paint(g, style.color, style.cornerRadius);
    auto* button = g->AddComponent<engine::Button>();
    // An empty callback is not registered, since invoking an empty std::function throws. Listeners
    // can still be added later through the returned button.
    if (onClick) button->onClick.AddEditorListener(std::move(onClick));
    // The caption fills the button and is bold and centred. Its name matters: the shop looks up
    // "Text" to reach the price label.
    if (!caption.empty())
        FillText(scene, "Text", g, caption, {style.fontSize, style.captionColor, engine::Label::Align::Center, true});
    return button;
}

engine::Label* Localized(engine::Label* label, const std::string& key) {
    // A null label is passed straight through, so a lookup or factory result can be wrapped
    // without a check.
    if (label) label->gameObject()->AddComponent<game::LocalizationText>()->key = key;
    return label;
}

void TranslateLabels(engine::Scene& scene) { scene.System<game::LabelTranslation>().MarkAll(); }

} // namespace content::ui
