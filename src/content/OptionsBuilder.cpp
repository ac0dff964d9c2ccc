/*
 * Builds the options popup and the HUD layout editor, then lines the editor's copies up with the
 * real HUD controls. BuildOptions creates both panels hidden, hands their widgets to the Options
 * and Settings components, and wires the buttons that show and hide them. WireHudEditor needs
 * those copies and the HUD objects to exist, so it must run after both are built. The Editables
 * table links the two steps: its index is also the index into Settings' UI, UIReference and UIGame
 * lists.
 */
#include "content/OptionsBuilder.h"
#include "content/SceneNames.h"
#include "content/UiKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/menus/Options.h"
#include "game/menus/Settings.h"
#include <array>
#include <functional>
#include <string>

namespace content {

namespace {

using engine::GameObject;
using engine::Label;
using engine::Vec2;
using engine::Vec4;

// The editable controls: the HUD's object, the caption shown while editing, and the editor's slot.
struct Editable {
    // Used to find the HUD object by name in WireHudEditor, and as the suffix of the "Edit" and
    // "Reference" objects.
    const char* hudName;
    const char* caption;
    // A pointer to member, so the build loop can fill the right field of whichever Settings
    // component it found.
    engine::Ref<engine::RectTransform> game::Settings::*slot;
};
// Row order matters: the handlers in BuildOptions are matched to these rows by index. Slot names
// do not follow the captions; the drop button, for instance, lives in Tackle.
const std::array<Editable, 7> Editables{{
    {names::MoveStick, "移动", &game::Settings::JoystickMove},
    {names::UseButton, "互动", &game::Settings::Shoot},
    {names::DropButton, "丢下", &game::Settings::Tackle},
    {names::SteerButton, "驾驶", &game::Settings::Dribble},
    {names::SkillButton, "技能", &game::Settings::Skill1},
    {names::GunExitButton, "离开机枪", &game::Settings::Skill2},
    {names::JumpButton, "跳", &game::Settings::Sprint},
}};

engine::Button* Action(engine::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size,
                       Vec2 offset, const std::string& caption, Vec4 color, std::function<void()> onClick) {
    // The third style value follows the button height: a height of 90 gives 27, and 84 gives 25.2.
    return ui::Button(scene, name, parent, anchor, size, caption, {color, 34, size.y * 0.3f, palette::MenuText},
                      offset, std::move(onClick));
}

// Sits 200 left of the row's right-hand anchor, where BuildOptions puts the value label. No range
// or value is set here.
engine::Slider* SliderIn(engine::Scene& scene, GameObject* row) {
    GameObject* g = ui::Box(scene, "Slider", row, {1, 0.5f}, {520, 40}, {-200, 0});
    ui::Paint(g, palette::CardEdge, 20.0f);
    auto* s = g->AddComponent<engine::Slider>();
    GameObject* fill = ui::Group(scene, "Fill", g);
    engine::Image* fillImage = ui::Paint(fill, palette::Secondary, 20.0f);
    // Fill and knob ignore raycasts, so a press lands on the track object that carries the Slider.
    fillImage->raycastTarget = false;
    fillImage->fill = engine::Image::Fill::Horizontal;
    GameObject* handle = ui::Box(scene, "Handle", g, {1, 0.5f}, {56, 56}, {0, 0});
    engine::Image* knob = ui::Paint(handle, palette::MenuText, 28.0f);
    knob->shape = engine::Image::Shape::Circle;
    knob->raycastTarget = false;
    s->fillImage = fillImage;
    s->handleRect = ui::Rect(handle);
    return s;
}

engine::Toggle* ToggleIn(engine::Scene& scene, GameObject* row, const std::string& name) {
    GameObject* t = ui::Box(scene, name, row, {1, 0.5f}, {120, 60}, {0, 0});
    engine::Image* back = ui::Paint(t, palette::Green, 30.0f);
    auto* toggle = t->AddComponent<engine::Toggle>();
    GameObject* knob = ui::Box(scene, "Knob", t, {1, 0.5f}, {52, 52}, {-4, 0});
    ui::Paint(knob, palette::MenuText, 26.0f)->raycastTarget = false;
    toggle->background = back;
    toggle->knob = ui::Rect(knob);
    toggle->onColor = palette::Green;
    toggle->offColor = palette::Quiet;
    // Starts on without raising a change event. The green background and the knob at the right
    // edge are already drawn for that state.
    toggle->SetIsOnWithoutNotify(true);
    return toggle;
}

} // namespace

// mainMenu must not be null, but settingsPanel may be; then no button to open the popup is made.
// Without a Settings component both panels are still built, but nothing is registered for the HUD
// editor.
void BuildOptions(engine::Scene& scene, GameObject* mainMenu, GameObject* settingsPanel) {
    GameObject* settingsObject = scene.FindIncludingInactive("Settings");
    game::Settings* settings = settingsObject ? settingsObject->GetComponent<game::Settings>() : nullptr;
    GameObject* optionsObject = scene.CreateObject("Options");
    auto* options = optionsObject->AddComponent<game::Options>();

    // ---- the options popup ----
    GameObject* root = ui::Group(scene, "OptionsPanel", mainMenu);
    ui::Paint(root, palette::MenuShade, 0.0f);
    GameObject* panel = ui::Box(scene, "Panel", root, {0.5f, 0.5f}, {1200, 820});
    ui::Paint(panel, palette::MenuPanel, 28.0f);
    ui::Text(scene, "Title", panel, {0.5f, 0}, {800, 90}, "操作与画面", {56, palette::MenuText, Label::Align::Center, true},
             {0, 30});
    // Click handlers outlive this function, so they hold a Ref and test it on each click instead
    // of keeping a raw pointer.
    engine::Ref<GameObject> rootRef(root);
    Action(scene, "CloseOptions", panel, {1, 0}, {84, 84}, {-24, 24}, "✕", palette::Quiet, [rootRef] {
        if (auto* g = rootRef.Get()) g->SetActive(false);
    });
    // The side insets leave 1200 - 60 - 60 = 1080, exactly the width of a row.
    GameObject* body = ui::Group(scene, "Body", panel, Vec4(60, 140, 60, 40));
    auto row = [&](const std::string& name, const std::string& caption, float y) {
        GameObject* r = ui::Box(scene, name, body, {0, 0}, {1080, 90}, {0, y});
        // With the pivot at the top left, y is the row's top edge. Rows are 90 high and placed 100
        // apart, which leaves a gap of 10.
        r->GetComponent<engine::RectTransform>()->pivot = {0, 0};
        ui::Text(scene, "Caption", r, {0, 0.5f}, {260, 80}, caption, {38, palette::MenuText, Label::Align::Left}, {0, 0});
        return r;
    };
    GameObject* rx = row("SensitivityX", "视角灵敏度", 0);
    options->sensitivityXSlider = SliderIn(scene, rx);
    options->sensitivityXValue = ui::Text(scene, "Value", rx, {1, 0.5f}, {180, 80}, "横向 3",
                                          {36, palette::Gold, Label::Align::Right, true}, {0, 0});
    GameObject* ry = row("SensitivityY", "", 100);
    options->sensitivityYSlider = SliderIn(scene, ry);
    options->sensitivityYValue = ui::Text(scene, "Value", ry, {1, 0.5f}, {180, 80}, "纵向 3",
                                          {36, palette::Gold, Label::Align::Right, true}, {0, 0});
    options->shadowsToggle = ToggleIn(scene, row("Shadows", "阴影", 200), "ShadowsToggle");
    options->CrowdToggle = ToggleIn(scene, row("Crowd", "人群", 300), "CrowdToggle");
    {
        GameObject* r = row("Resolution", "分辨率", 400);
        GameObject* d = ui::Box(scene, "ResolutionDropdown", r, {1, 0.5f}, {520, 72}, {0, 0});
        ui::Paint(d, palette::Card, 20.0f);
        options->resolutionDropdown = d->AddComponent<engine::Dropdown>();
    }
    root->SetActive(false);

    // ---- the HUD layout editor ----
    GameObject* editor = ui::Group(scene, "ChangeHudScreen", mainMenu->ParentObject() ? mainMenu->ParentObject() : mainMenu);
    // The editor is a sibling of the main menu when the menu has a parent, and its child only when
    // there is none.
    ui::Paint(editor, Vec4(0.02f, 0.04f, 0.09f, 0.92f), 0.0f);
    ui::Text(scene, "Hint", editor, {0.5f, 0.5f}, {1100, 60}, "点选一个按键，拖动摆放，用放大和缩小调整大小",
             {34, palette::SubText}, {0, -60});
    GameObject* controls = ui::Group(scene, "EditControls", editor);
    GameObject* reference = ui::Group(scene, "ReferenceControls", editor);
    // These nodes are never shown here; they only carry a second copy of each control's layout for
    // Settings.
    reference->SetActive(false);
    GameObject* frame = ui::Box(scene, "SelectionUI", editor, {0, 0}, {10, 10});
    engine::Image* frameImage = ui::Paint(frame, Vec4(1.0f, 0.74f, 0.22f, 0.35f), 20.0f);
    // The frame is created after the controls, so as a raycast target it could take presses meant
    // for the button beneath it.
    frameImage->raycastTarget = false;
    engine::Ref<game::Settings> settingsRef(settings);
    // Turns a Settings method into a click handler. The handler copies the Ref and the method
    // pointer, and does nothing when there is no Settings.
    auto call = [settingsRef](void (game::Settings::*fn)()) {
        return [settingsRef, fn] {
            if (auto* s = settingsRef.Get()) (s->*fn)();
        };
    };
    // Must keep the order and length of Editables: index 1 is the use button, its slot is Shoot
    // and its handler PressedShoot. A new control needs an entry in both arrays.
    const std::array<void (game::Settings::*)(), 7> pressed{
        &game::Settings::PressedJoystick, &game::Settings::PressedShoot,  &game::Settings::PressedTackle,
        &game::Settings::PressedDribble,  &game::Settings::PressedSkill1, &game::Settings::PressedSkill2,
        &game::Settings::PressedSprint};
    for (size_t i = 0; i < Editables.size(); ++i) {
        const Editable& e = Editables[i];
        // Position and size are provisional; WireHudEditor overwrites them with the HUD control's
        // own.
        engine::Button* b = ui::Button(scene, std::string("Edit") + e.hudName, controls, {0, 0}, {100, 100}, e.caption,
                                       {Vec4(1, 1, 1, 0.22f), 34, 40.0f, palette::MenuText}, {0, 0}, call(pressed[i]));
        GameObject* ref = ui::Node(scene, std::string("Reference") + e.hudName, reference);
        if (settings) {
            // Entries are appended, so index i matches Editables[i] only if both lists were empty
            // before the loop.
            settings->UI.emplace_back(b->GetComponent<engine::RectTransform>());
            settings->UIReference.emplace_back(ref->GetComponent<engine::RectTransform>());
            (settings->*e.slot) = b->GetComponent<engine::RectTransform>();
        }
    }
    // The five buttons are 220 wide and step by 250, leaving gaps of 30. A sixth at 1250 would not
    // fit in the 1300 bar.
    GameObject* bar = ui::Box(scene, "Toolbar", editor, {0.5f, 0}, {1300, 100}, {0, 30});
    Action(scene, "HudScaleUp", bar, {0, 0.5f}, {220, 90}, {0, 0}, "放大", palette::Secondary,
           call(&game::Settings::ButtonUpScale));
    Action(scene, "HudScaleDown", bar, {0, 0.5f}, {220, 90}, {250, 0}, "缩小", palette::Secondary,
           call(&game::Settings::ButtonDownScale));
    Action(scene, "HudReset", bar, {0, 0.5f}, {220, 90}, {500, 0}, "恢复默认", palette::Quiet,
           call(&game::Settings::ResetHud));
    engine::Ref<GameObject> editorRef(editor);
    Action(scene, "HudSave", bar, {0, 0.5f}, {220, 90}, {750, 0}, "保存", palette::Action, [settingsRef, editorRef] {
        // Saves before the editor is hidden. The back button below only hides it, neither saving
        // nor resetting what was moved.
        if (auto* s = settingsRef.Get()) s->SaveHUD();
        if (auto* g = editorRef.Get()) g->SetActive(false);
    });
    Action(scene, "HudBack", bar, {0, 0.5f}, {220, 90}, {1000, 0}, "返回", palette::Quiet, [editorRef] {
        if (auto* g = editorRef.Get()) g->SetActive(false);
    });
    editor->SetActive(false);
    if (settings) {
        settings->SelectionUI = frame->GetComponent<engine::RectTransform>();
        settings->changeHudScreen = editor;
    }
    // Only shows the editor; the options popup stays open and is there again when the editor
    // closes.
    Action(scene, "HudLayoutButton", body, {0, 0}, {420, 90}, {0, 520}, "调整按键布局", palette::Action, [editorRef] {
        if (auto* g = editorRef.Get()) g->SetActive(true);
    });

    // The settings popup opens the options.
    if (settingsPanel)
        Action(scene, "OptionsButton", settingsPanel, {0, 0}, {240, 84}, {24, 24}, "操作与画面", palette::Secondary,
               [rootRef] {
                   if (auto* g = rootRef.Get()) g->SetActive(true);
               });
}

// Can be run again: UIGame is rebuilt and the copies are overwritten, which also drops any edits
// made to them since the last run.
void WireHudEditor(engine::Scene& scene) {
    GameObject* settingsObject = scene.FindIncludingInactive("Settings");
    auto* settings = settingsObject ? settingsObject->GetComponent<game::Settings>() : nullptr;
    if (!settings) return;
    settings->UIGame.clear();
    for (size_t i = 0; i < Editables.size(); ++i) {
        GameObject* hud = scene.FindIncludingInactive(Editables[i].hudName);
        auto* hudRect = hud ? hud->GetComponent<engine::RectTransform>() : nullptr;
        // Added even when null to keep the indices aligned: if the skill button (index 4) is
        // missing, the gun exit button still lands at 5.
        settings->UIGame.emplace_back(hudRect);
        // The UI lists can be shorter than the table, for example when BuildOptions found no
        // Settings to fill.
        if (!hudRect || i >= settings->UI.size() || i >= settings->UIReference.size()) continue;
        for (engine::RectTransform* copy : {settings->UI[i].Get(), settings->UIReference[i].Get()}) {
            if (!copy) continue;
            // anchoredPosition is measured from the anchors and pivot, so these must be copied too
            // or the same offset would land elsewhere. Scale is held by the transform and copied
            // separately.
            copy->anchorMin = hudRect->anchorMin;
            copy->anchorMax = hudRect->anchorMax;
            copy->pivot = hudRect->pivot;
            copy->sizeDelta = hudRect->sizeDelta;
            copy->anchoredPosition = hudRect->anchoredPosition;
            copy->transform()->SetLocalScale(hudRect->transform()->localScale());
        }
    }
    // When no such object is found, touchControls keeps its earlier value.
    if (GameObject* touch = scene.FindIncludingInactive(names::TouchControls)) settings->touchControls = touch;
}

} // namespace content
