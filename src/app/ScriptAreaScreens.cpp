/*
 * Lets a script check what is on screen, and dumps the scene, the active screen groups and the
 * game's flow state. The commands only read: they look objects up by name in the current scene and
 * either pass or fail with a message that tells what was found. An object counts as shown when it
 * is active together with its parents. The two dumps are independent, so the scene's values are
 * there even when no game manager exists.
 */
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "app/ScriptRunner.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/flow/GameManager.h"
#include "game/menus/LabelTranslation.h"

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using nlohmann::json;

// Several objects may share a name, so inactive ones are passed over until an active one turns up.
// Null means either that there is no scene or that no object of that name is shown.
engine::GameObject* firstShown(ScriptCall& c, const std::string& name) {
    std::vector<engine::GameObject*> found;
    if (engine::Scene* scene = c.Scene()) scene->FindAll(name, found, true);
    for (engine::GameObject* g : found)
        if (g->activeInHierarchy()) return g;
    return nullptr;
}

// Any shown label of the object or its children may answer.
bool expectText(ScriptCall& c) {
    const std::string &name = c.Text("NAME"), &op = c.Text("OP"), &value = c.Text("VALUE");
    engine::GameObject* shown = firstShown(c, name);
    if (!shown) return c.Fail("no shown object named '" + name + "'");
    std::vector<engine::Label*> labels;
    shown->GetComponentsInChildren<engine::Label>(labels);
    json texts = json::array();
    // One matching label is enough, and this holds for every operator: with labels "A" and "B", a
    // check for != A passes because of "B". The texts that did not match are gathered for the
    // failure message, and an object without labels fails with an empty list.
    for (engine::Label* label : labels) {
        std::string why;
        if (ScriptRunner::Compare(json(label->text), op, value, why)) return true;
        texts.push_back(label->text);
    }
    return c.Fail(name + ": no text " + op + " " + value + " among " + texts.dump());
}

bool expectTranslated(ScriptCall& c) {
    engine::Scene* scene = c.Scene();
    // A missing scene is a failure and not a pass, because no text could be checked.
    if (!scene) return c.Fail("no scene is loaded");
    // All offending texts are collected first, so one failure message names every one of them.
    const std::vector<std::string> chinese = game::LabelTranslation::ShownChinese(*scene);
    if (chinese.empty()) return true;
    return c.Fail("shown texts with Chinese left in them: " + json(chinese).dump());
}

bool expectShown(ScriptCall& c) {
    const std::string& name = c.Text("NAME");
    const bool shown = firstShown(c, name) != nullptr;
    // An object that does not exist counts as not shown, so a check for false also passes when the
    // name is misspelt.
    if (shown != c.Bool("SHOWN"))
        return c.Fail(name + " shown: expected " + c.Text("SHOWN") + ", found " + (shown ? "true" : "false"));
    return true;
}

bool expectInteractable(ScriptCall& c) {
    const std::string& name = c.Text("NAME");
    std::vector<engine::GameObject*> found;
    if (engine::Scene* scene = c.Scene()) scene->FindAll(name, found, true);
    engine::Button* button = nullptr;
    for (engine::GameObject* g : found)
        if (auto* b = g->GetComponent<engine::Button>(); b && b->IsActiveAndEnabled()) {
            button = b;
            break;
        }
    // A hidden or missing button fails the command even when INTERACTABLE is false; only a shown
    // button can answer the question. Of several shown ones, the first decides.
    if (!button) return c.Fail("no shown button named '" + name + "'");
    if (button->IsInteractable() != c.Bool("INTERACTABLE"))
        return c.Fail(name + " interactable: expected " + c.Text("INTERACTABLE") + ", found " +
                      (button->IsInteractable() ? "true" : "false"));
    return true;
}

// The screen groups the game controller switches, in the order it lists them.
constexpr const char* kGroups[] = {"MainMenu", "Bottom_Menu", "GameUI-------------------------", "SCREENUI",
                                   "ScreenUI", "GameEndScreen", "Crosshair"};

void dumpScene(const engine::Scene& scene, json& s) {
    s["scene"] = scene.Name();
    json list = json::array();
    std::vector<engine::GameObject*> found;
    for (const char* name : kGroups) {
        // The list is reused for each name, so it is emptied to keep objects of the previous group
        // from being taken for this one.
        found.clear();
        scene.FindAll(name, found, true);
        for (engine::GameObject* g : found)
            if (g->activeInHierarchy()) {
                // A group is listed once however many active objects share its name, and the list
                // keeps the order of kGroups.
                list.push_back(name);
                break;
            }
    }
    s["activeGroups"] = list;
}

// Every state other than Flight and End is reported as "Menu".
const char* screenName(const game::GameManager& gm) {
    switch (gm.CurrentUiState()) {
    case game::GameManager::UiFlowState::Flight: return "Flight";
    case game::GameManager::UiFlowState::End: return "End";
    default: return "Menu";
    }
}

std::string shownNotification(const game::GameManager& gm) {
    engine::Label* label = gm.notifText.Get();
    if (!label || !label->gameObject()->activeInHierarchy()) return "";
    // The label can be active and still hold text while the animator's "Notif" flag is off, and
    // that counts as hidden. Without an animator the active label alone decides.
    if (engine::Animator* a = gm.ScoreAnimation.Get(); a && !a->GetBool("Notif")) return "";
    return label->text;
}

void dumpFlow(const engine::Scene&, json& s) {
    auto* gm = game::GameManager::Instance;
    if (!gm) return;
    s["screen"] = screenName(*gm);
    s["GameStarted"] = gm->GameStarted();
    s["GameEnded"] = gm->GameEnded();
    s["exitPaused"] = gm->IsExitPaused();
    // The controls: the touch layout or the desktop's, and whether the mouse is held for the look.
    s["touchLayout"] = gm->IsIOS;
    // This comes from the engine's input and not from the game manager, yet it is dumped only when
    // a manager exists, because of the early return above.
    s["cursorLocked"] = engine::Input::CursorLocked();
    s["notification"] = shownNotification(*gm);
}
} // namespace

ScriptArea Screens() {
    return {"screens",
            {
                {"expect-text", {{"NAME", K::Word}, {"OP", K::Op}, {"VALUE", K::Text}},
                 "check a label on (or under) the shown object NAME", expectText},
                {"expect-translated", {}, "check that no shown label, button or world label holds Chinese (played in English)",
                 expectTranslated},
                {"expect-shown", {{"NAME", K::Word}, {"SHOWN", K::Bool}}, "check whether an object NAME is shown (true or false)",
                 expectShown},
                {"expect-interactable", {{"NAME", K::Word}, {"INTERACTABLE", K::Bool}},
                 "check whether the shown button NAME would take a click (true or false)", expectInteractable},
            },
            {dumpScene, dumpFlow}};
}

} // namespace app::script_areas
