/*
 * Lets a script store a float, place a HUD control and end the process, and adds the shop,
 * settings and analytics state to the dumped JSON. A handler reads its arguments from the call and
 * returns true, or returns false through Fail with the reason. The dumps change nothing in the
 * scene and write one top-level key each: "shop", "settings" and "analytics". Stored preferences
 * appear beside the fields of the live objects, so a script can compare what is saved with what
 * the game holds.
 */
#include "app/AnalyticsEventLog.h"
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/menus/Options.h"
#include "game/menus/Settings.h"
#include "game/player/PlayerInputRules.h"
#include "game/progression/CustomizationManager.h"
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <string>

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using nlohmann::json;
using game::PurchaseCategory;

// A float as given, "nan" and "inf" included: what an edited preferences file may hold.
bool prefFloat(ScriptCall& c) {
    // VALUE is declared as a plain word, since the number kind refuses nan and inf before a
    // handler runs. It is therefore parsed here.
    const std::string& text = c.Text("VALUE");
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // Empty text needs its own test: strtof stops at its start, which is also its end, so the
    // second test would let it through. That second test refuses trailing characters: "2.5x" stops
    // at the x. A value too large for a float, such as 1e50, is not refused and becomes inf.
    if (text.empty() || end != text.c_str() + text.size()) return c.Fail("'" + text + "' is not a number");
    engine::Prefs::SetFloat(c.Text("KEY"), v);
    engine::Prefs::Save();
    return true;
}

// Null without a scene as well as without a Settings object in it, so a caller needs a single
// test.
game::Settings* settingsOf(ScriptCall& c) {
    engine::Scene* s = c.Scene();
    return s ? s->FindObjectOfType<game::Settings>(true) : nullptr;
}

// Selects an editor control as its button does, then leaves it where a drag and the scale buttons
// would: the editing screen must be shown.
bool hudPlace(ScriptCall& c) {
    game::Settings* settings = settingsOf(c);
    if (!settings) return c.Fail("there is no HUD layout editor");
    const engine::GameObject* screen = settings->changeHudScreen.Get();
    if (!screen || !screen->activeInHierarchy()) return c.Fail("the HUD layout editor is not shown");
    // CONTROL is given without its prefix: "UseButton" looks for the object named "EditUseButton".
    const std::string name = "Edit" + c.Text("CONTROL");
    engine::RectTransform* control = nullptr;
    // Empty references are passed over. The search doesn't stop at a match, so of two controls
    // with one name the later is taken.
    for (const auto& r : settings->UI)
        if (r && r->gameObject()->name() == name) control = r.Get();
    if (!control) return c.Fail("the editor has no control " + c.Text("CONTROL"));
    settings->PressButton(control);
    const float scale = c.Number("SCALE");
    if (scale < game::HudLayout::MinScale) return c.Fail("SCALE is at least 0.25");
    control->anchoredPosition = {c.Number("X"), c.Number("Y")};
    const engine::Vec3 s = control->transform()->localScale();
    control->transform()->SetLocalScale({scale, scale, s.z});
    settings->PressButton(control);
    return true;
}

// The process ends at once, as when the system kills the app: nothing is saved.
bool killProcess(ScriptCall&) {
    // SIGKILL can't be caught or ignored, so no signal handler, destructor or exit function gets
    // to run.
    std::raise(SIGKILL);
    // Reached only if the signal could not be raised. _Exit skips destructors and exit functions
    // too, and 137 is 128 + 9, the status a shell reports for a process ended by signal 9.
    std::_Exit(137);
}

const char* categoryName(PurchaseCategory c) { return game::PurchaseCategoryName(c); }

void dumpShop(const engine::Scene&, json& s) {
    const game::CustomizationManager* shop = game::CustomizationManager::Instance;
    if (!shop) return;
    json owned = json::object();
    for (PurchaseCategory c : {PurchaseCategory::Glasses, PurchaseCategory::Skill, PurchaseCategory::Passive}) {
        json list = json::array();
        // Items are listed by index: with three items of which the second is locked, the list is
        // [0, 2].
        for (int i = 0; i < shop->ItemCount(c); ++i)
            if (!shop->IsItemLocked(c, i)) list.push_back(i);
        owned[categoryName(c)] = list;
    }
    // The shop's stored keys as they are in the store.
    json stored = json::object();
    // An absent key is left out, which tells it apart from a stored 0.
    for (const char* key : {"Glasses", "Skill", "Passive", "PlayerColor", "Color"})
        if (engine::Prefs::HasKey(key)) stored[key] = engine::Prefs::GetInt(key, 0);
    // Each item is looked up under both of its unlock keys, so the dump shows whether the store
    // holds the old form, the new one or both.
    for (PurchaseCategory c : {PurchaseCategory::Glasses, PurchaseCategory::Skill, PurchaseCategory::Passive})
        for (int i = 0; i < shop->ItemCount(c); ++i)
            for (const std::string& key : {game::CustomizationManager::UnlockKey(c, i),
                                           game::CustomizationManager::OldUnlockKey(c, i)})
                if (engine::Prefs::HasKey(key)) stored[key] = engine::Prefs::GetInt(key, 0);
    // A missing button counts as not shown. The customize and abilities buttons are joined with
    // "or" below, so one visible button is enough.
    auto shown = [](const engine::Ref<engine::Button>& b) { return b && b->gameObject()->activeInHierarchy(); };
    const engine::Vec4 col = shop->PlayerColor;
    s["shop"] = {{"owned", owned},
                 {"stored", stored},
                 {"glasses", shop->SelectedGlassesIndex},
                 {"glassesName", shop->GetItemName(PurchaseCategory::Glasses, shop->SelectedGlassesIndex)},
                 {"skill", shop->SelectedSkillIndex},
                 {"skillName", shop->GetItemName(PurchaseCategory::Skill, shop->SelectedSkillIndex)},
                 {"passive", shop->SelectedPassiveIndex},
                 {"passiveName", shop->GetItemName(PurchaseCategory::Passive, shop->SelectedPassiveIndex)},
                 {"color", shop->SelectedColorIndex},
                 {"colorCount", shop->ColorCount()},
                 {"playerColor", {col.r, col.g, col.b, col.a}},
                 {"pending", shop->HasPendingPurchase()
                                 ? json{{"category", categoryName(shop->pendingPurchaseCategory)},
                                        {"index", shop->pendingPurchaseIndex},
                                        {"name", shop->GetItemName(shop->pendingPurchaseCategory,
                                                                   shop->pendingPurchaseIndex)},
                                        {"price", shop->GetItemPrice(shop->pendingPurchaseCategory,
                                                                     shop->pendingPurchaseIndex)}}
                                 : json(nullptr)},
                 {"buyShown", shown(shop->customizeBuyButton.button) || shown(shop->abilitiesBuyButton.button)},
                 {"rewardShown",
                  shown(shop->customizeBuyButton.rewardButton) || shown(shop->abilitiesBuyButton.rewardButton)}};
}

// JSON has no way to write nan or infinity, so they become null.
json number(float v) { return std::isfinite(v) ? json(v) : json(nullptr); }

void dumpSettings(const engine::Scene& scene, json& s) {
    using game::PlayerInputRules;
    // The sensitivities appear twice: as StoredSensitivity returns them, and raw from the store. A
    // raw null has two meanings: there is no key, or the value is nan or infinite, which
    // pref-float can store.
    json out = {
        {"sensitivityX", game::Options::StoredSensitivity(game::Options::SensitivityXKey, 3.0f)},
        {"sensitivityY", game::Options::StoredSensitivity(game::Options::SensitivityYKey, 3.0f)},
        {"storedSensitivityX", engine::Prefs::HasKey("SensitivityX") ? number(engine::Prefs::GetFloat("SensitivityX", NAN)) : json(nullptr)},
        {"storedSensitivityY", engine::Prefs::HasKey("SensitivityY") ? number(engine::Prefs::GetFloat("SensitivityY", NAN)) : json(nullptr)},
        {"shadows", engine::Prefs::GetInt("Shadows", 1)},
        {"shadowsDrawn", engine::RenderSettings::ShadowsEnabled()},
        {"crowd", engine::Prefs::GetInt("Crowd", 1)},
        {"hudLayout", engine::Prefs::HasKey(game::Settings::LayoutKey)
                          ? json(engine::Prefs::GetString(game::Settings::LayoutKey))
                          : json(nullptr)}};
    // Without an Options object these keys are left out, not set to null.
    if (const game::Options* o = game::Options::Instance) {
        out["sensX"] = o->sensX;
        out["sensY"] = o->sensY;
        json modes = json::array();
        for (const auto& r : o->resolutionOptions) modes.push_back(std::to_string(r.width) + " x " + std::to_string(r.height));
        out["resolutions"] = modes;
    }
    if (const game::Settings* settings = scene.FindObjectOfType<game::Settings>(true)) {
        auto controls = [](const std::vector<engine::Ref<engine::RectTransform>>& list) {
            json a = json::array();
            for (const auto& r : list) {
                // An empty reference becomes null and keeps its place, so positions in the dumped
                // list match those in the game's list.
                if (!r) {
                    a.push_back(nullptr);
                    continue;
                }
                a.push_back({{"name", r->gameObject()->name()},
                             {"x", r->anchoredPosition.x},
                             {"y", r->anchoredPosition.y},
                             {"scale", r->transform()->localScale().x}});
            }
            return a;
        };
        out["hudEditor"] = controls(settings->UI);
        out["hudGame"] = controls(settings->UIGame);
        out["selected"] = settings->currentObject ? json(settings->currentObject->gameObject()->name()) : json(nullptr);
    }
    s["settings"] = out;
}

void dumpEvents(const engine::Scene&, json& s) {
    json list = json::array();
    for (const AnalyticsEventLog::Event& e : AnalyticsEventLog::Last()) {
        // Parameters are written as [key, value] pairs in an array, which keeps the order they are
        // read in; a JSON object of this type would sort them by key.
        json params = json::array();
        for (const auto& [key, value] : e.parameters) {
            // The value is a variant: an empty one and a non-finite double become null, and the
            // other types go into JSON as they are.
            json v = std::visit(
                [](const auto& x) -> json {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
                    else if constexpr (std::is_same_v<T, double>) return std::isfinite(x) ? json(x) : json(nullptr);
                    else return x;
                },
                value);
            params.push_back({key, v});
        }
        list.push_back({{"event", e.name}, {"params", params}});
    }
    // "events" is the event announcer's: the analytics events have their own key.
    const char* key = game::AnalyticsManager::PendingFlightKey;
    s["analytics"] = {{"events", list},
                      {"pendingFlight", engine::Prefs::HasKey(key) ? json(engine::Prefs::GetString(key)) : json(nullptr)}};
}

} // namespace

ScriptArea Shop() {
    return {"shop",
            {
                {"pref-float", {{"KEY", K::Word}, {"VALUE", K::Word}},
                 "store a float under KEY as given, nan and inf included", prefFloat},
                {"hud-place", {{"CONTROL", K::Word}, {"X", K::Number}, {"Y", K::Number}, {"SCALE", K::Number}},
                 "on the HUD layout editor, select CONTROL (e.g. UseButton) and leave it at X Y with SCALE",
                 hudPlace},
                {"kill", {}, "end the process at once as the system killing the app would (nothing saved)",
                 killProcess},
            },
            {dumpShop, dumpSettings, dumpEvents}};
}

} // namespace app::script_areas
