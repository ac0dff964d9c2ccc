#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/HudLayout.h"
#include <vector>

namespace engine {
class GameObject;

} // namespace engine

namespace game {

// The HUD layout editor: the player selects an on-screen control, drags it and scales it on the
// editing screen; the layout is stored as one text ("x|y|scale" per control) and applied to the
// in-flight controls, at every scene load as well as when saved.
class Settings : public engine::Component {
public:
    static constexpr const char* LayoutKey = "HUDLayout";

    engine::Ref<engine::RectTransform> SelectionUI;
    // The controls on the editing screen, the same controls in the flight HUD and the factory
    // layout, index for index.
    std::vector<engine::Ref<engine::RectTransform>> UI, UIGame, UIReference;
    engine::Ref<engine::RectTransform> JoystickMove, Shoot, Tackle, Dribble, Skill1, Skill2, Sprint;
    engine::Ref<engine::RectTransform> currentObject;
    engine::Ref<engine::GameObject> touchControls;
    engine::Ref<engine::GameObject> changeHudScreen;
    bool isDragging = false;

    void UpdateHUD();
    void LoadHUD(const std::vector<engine::Ref<engine::RectTransform>>& targets);
    void SaveHUD();
    void ApplyGameLayout();
    void ResetHud();
    void ResetHUD() { ResetHud(); }
    void ButtonUpScale() { ScaleCurrent(0.1f); }
    void ButtonDownScale() { ScaleCurrent(-0.1f); }
    void PressedJoystick() { PressButton(JoystickMove.Get()); }
    void PressedTackle() { PressButton(Tackle.Get()); }
    void PressedShoot() { PressButton(Shoot.Get()); }
    void PressedDribble() { PressButton(Dribble.Get()); }
    void PressedSkill1() { PressButton(Skill1.Get()); }
    void PressedSkill2() { PressButton(Skill2.Get()); }
    void PressedSprint() { PressButton(Sprint.Get()); }
    void PressButton(engine::RectTransform* control);
    void ScaleCurrent(float amount);
    // Moves the selected control so that its pivot sits at a canvas point (a drag does this).
    void DragCurrentTo(engine::Vec2 canvasPoint);
    static void Copy(const std::vector<engine::Ref<engine::RectTransform>>& source,
                     const std::vector<engine::Ref<engine::RectTransform>>& target);
    void StartGame();

    // The layout as a control list holds it, and where a control's anchored position may lie: its
    // pivot inside the canvas grown by half its size.
    static std::vector<HudLayout::Entry> Entries(const std::vector<engine::Ref<engine::RectTransform>>& list);
    static HudLayout::Bounds OnScreenBounds(const engine::RectTransform* control);

    void Start() override;
    void Update() override;

private:
    bool pointerWasDown = false;
    engine::Vec2 grabOffset{0.0f};
};

} // namespace game
