/*
 * Lets a script work the controls: it clicks buttons, picks drop-down options and drives keys,
 * axes and mouse motion through engine::Input. The UI commands look objects up by name in the
 * current scene and act on the first one that is usable. The input commands set a state and, where
 * it has to be brief, play a frame with c.Frames before undoing it. So key and look clean up after
 * themselves, while hold leaves its input set until release or a later command changes it.
 */
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using engine::Input;

// Clicks the first shown, interactable button of that name; says why none would take it.
bool clickButton(ScriptCall& c, bool mustSucceed) {
    const std::string& name = c.Text("NAME");
    std::vector<engine::GameObject*> found;
    if (engine::Scene* scene = c.Scene()) scene->FindAll(name, found, true);
    // The first hidden and the first locked button are remembered only to explain a failure. A
    // locked one is reported in preference to a hidden one, because it at least was on screen.
    engine::Button* hidden = nullptr;
    engine::Button* locked = nullptr;
    for (engine::GameObject* g : found) {
        auto* b = g->GetComponent<engine::Button>();
        if (!b) continue;
        if (!b->IsActiveAndEnabled()) { hidden = hidden ? hidden : b; continue; }
        if (!b->IsInteractable()) { locked = locked ? locked : b; continue; }
        // Returning here means one click for each command, even when several usable buttons share
        // the name.
        b->Click();
        return true;
    }
    // try-click succeeds even if nothing was clicked, so its result does not tell whether a click
    // took place.
    if (!mustSucceed) return true;
    if (locked) return c.Fail("button '" + name + "' is not interactable");
    if (hidden) return c.Fail("button '" + name + "' is hidden");
    return c.Fail("no button named '" + name + "'");
}

bool click(ScriptCall& c) { return clickButton(c, true); }

// Picks an option of the first shown, interactable drop-down of that name, by the option's text.
bool choose(ScriptCall& c) {
    const std::string& name = c.Text("NAME");
    const std::string& option = c.Text("OPTION");
    std::vector<engine::GameObject*> found;
    if (engine::Scene* scene = c.Scene()) scene->FindAll(name, found, true);
    for (engine::GameObject* g : found) {
        auto* d = g->GetComponent<engine::Dropdown>();
        if (!d || !d->IsActiveAndEnabled() || !d->IsInteractable()) continue;
        // The text must match exactly, case included. If two options have the same text, the lower
        // index is picked.
        for (size_t i = 0; i < d->options.size(); ++i)
            if (d->options[i] == option) {
                d->SetValue(static_cast<int>(i));
                return true;
            }
        // Only the first usable drop-down is searched. If it lacks the option the command fails,
        // without trying a later one of the same name.
        return c.Fail("drop-down '" + name + "' has no option '" + option + "'");
    }
    return c.Fail("no shown, interactable drop-down named '" + name + "'");
}
bool tryClick(ScriptCall& c) { return clickButton(c, false); }

bool key(ScriptCall& c) {
    const std::string& name = c.Text("KEY");
    engine::KeyCode k = Input::KeyFromName(name);
    int b = Input::ButtonIndex(name);
    // A name may stand for a key, a button or both. It is refused only when it is neither, and
    // when it is both, the two are pressed and released together.
    if (k == engine::KeyCode::None && b < 0) return c.Fail("unknown key '" + name + "'");
    if (k != engine::KeyCode::None) Input::SetKey(k, true);
    if (b >= 0) Input::SetButton(Input::Source::Script, b, true);
    // The press has to last a frame; without it the release would overwrite the press before the
    // game had run with it.
    c.Frames(1);
    if (k != engine::KeyCode::None) Input::SetKey(k, false);
    if (b >= 0) Input::SetButton(Input::Source::Script, b, false);
    c.Frames(1); // the release is a frame of its own, so the next press is a new press
    return true;
}

bool hold(ScriptCall& c) {
    const std::string& name = c.Text("NAME");
    const float v = c.Number("VALUE");
    // The name is tried as an axis, then a button, then a key, and the first match takes the
    // value, so a name that is both axis and button moves only the axis. An axis gets VALUE as it
    // is; for a button or key, 0 lets go and anything else, such as -0.5 or 1, holds it down.
    if (int a = Input::AxisIndex(name); a >= 0) Input::SetAxis(Input::Source::Script, a, v);
    else if (int b = Input::ButtonIndex(name); b >= 0) Input::SetButton(Input::Source::Script, b, v != 0.0f);
    else if (auto k = Input::KeyFromName(name); k != engine::KeyCode::None) Input::SetKey(k, v != 0.0f);
    else return c.Fail("unknown axis, button or key '" + name + "'");
    return true;
}

bool release(ScriptCall&) {
    for (int a = 0; a < Input::AxisCount; ++a) Input::SetAxis(Input::Source::Script, a, 0.0f);
    for (int b = 0; b < Input::ButtonCount; ++b) Input::SetButton(Input::Source::Script, b, false);
    // The loop starts at 1, so key code 0 is left out. Axes and buttons are cleared for the
    // script's source only, but SetKey takes no source, so this lets go of keys whoever pressed
    // them.
    for (int k = 1; k < static_cast<int>(engine::KeyCode::Count); ++k) Input::SetKey(static_cast<engine::KeyCode>(k), false);
    return true;
}

bool look(ScriptCall& c) {
    const int x = Input::AxisIndex("Mouse X"), y = Input::AxisIndex("Mouse Y");
    Input::SetAxis(Input::Source::Script, x, c.Number("DX"));
    Input::SetAxis(Input::Source::Script, y, c.Number("DY"));
    // The motion lasts one frame and is then set back to 0; if it stayed set, later frames would
    // go on reading it as mouse movement.
    c.Frames(1);
    Input::SetAxis(Input::Source::Script, x, 0.0f);
    Input::SetAxis(Input::Source::Script, y, 0.0f);
    return true;
}
} // namespace

ScriptArea Input() {
    return {"input",
            {
                {"click", {{"NAME", K::Text}}, "click the shown, interactable button NAME", click},
                {"try-click", {{"NAME", K::Text}}, "click the button NAME if it can be clicked", tryClick},
                {"choose", {{"NAME", K::Word}, {"OPTION", K::Text}},
                 "pick the option OPTION (its text) of the shown drop-down NAME", choose},
                {"key", {{"KEY", K::Word}}, "press and release a key or a named button such as Fire1 (two frames)", key},
                {"hold", {{"NAME", K::Word}, {"VALUE", K::Number}},
                 "hold an axis such as Vertical at VALUE, or a button or key down while VALUE is not 0", hold},
                {"release", {}, "let go of every axis, button and key held by the script", release},
                {"look", {{"DX", K::Number}, {"DY", K::Number}}, "move the view by one frame of mouse motion", look},
            },
            {}};
}

} // namespace app::script_areas
