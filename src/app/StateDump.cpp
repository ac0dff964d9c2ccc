#include "app/StateDump.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Label.h"
#include "game/bots/Bot.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/progression/CurrencyManager.h"
#include <cmath>

namespace app {

namespace {
// The screen groups the game controller switches, in the order it lists them.
constexpr const char* kGroups[] = {"MainMenu", "Bottom_Menu", "GameUI-------------------------", "SCREENUI",
                                   "ScreenUI", "GameEndScreen", "Crosshair"};

nlohmann::json activeGroups(const engine::Scene& scene) {
    nlohmann::json list = nlohmann::json::array();
    std::vector<engine::GameObject*> found;
    for (const char* name : kGroups) {
        found.clear();
        scene.FindAll(name, found, true);
        for (engine::GameObject* g : found)
            if (g->activeInHierarchy()) {
                list.push_back(name);
                break;
            }
    }
    return list;
}

nlohmann::json vec(engine::Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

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
    if (engine::Animator* a = gm.ScoreAnimation.Get(); a && !a->GetBool("Notif")) return "";
    return label->text;
}
} // namespace

nlohmann::json StateDump::Capture(const engine::Scene* scene) {
    using nlohmann::json;
    json s = json::object();
    s["timeScale"] = engine::Time::TimeScale();
    s["gameTime"] = engine::Time::GameTime();
    if (!scene) return s;
    s["scene"] = scene->Name();
    s["activeGroups"] = activeGroups(*scene);

    if (auto* gm = game::GameManager::Instance) {
        s["screen"] = screenName(*gm);
        s["GameStarted"] = gm->GameStarted();
        s["GameEnded"] = gm->GameEnded();
        s["exitPaused"] = gm->IsExitPaused();
        // The controls: the touch layout or the desktop's, and whether the mouse is held for the look.
        s["touchLayout"] = gm->IsIOS;
        s["cursorLocked"] = engine::Input::CursorLocked();
        s["notification"] = shownNotification(*gm);
        if (game::Player* p = gm->localPlayer.Get()) {
            json pj;
            pj["position"] = vec(p->transform()->position());
            float yaw = p->transform()->eulerAngles().y, pitch = 0.0f;
            if (auto* input = p->GetComponent<game::PlayerInput>()) {
                yaw = input->lookRotation.y;
                pitch = input->lookRotation.x;
            }
            pj["yaw"] = yaw;
            pj["pitch"] = pitch; // degrees, positive looks down
            pj["isSitting"] = p->isSitting;
            pj["isRagdolled"] = p->isRagdolled;
            pj["isGrounded"] = p->isGrounded;
            pj["eyeHeight"] = p->eyeHeight; // of the view above the body
            pj["hasHammer"] = p->hasHammer;
            pj["hasExtinguisher"] = p->hasExtinguisher;
            // The interaction prompt as shown ("" while hidden).
            engine::Label* prompt = gm->interactionText.Get();
            pj["interaction"] = prompt && prompt->gameObject()->activeInHierarchy() ? prompt->text : std::string();
            s["player"] = pj;
        }
        json crew = json::array();
        for (const auto& ref : gm->offlineBots)
            if (game::Bot* b = ref.Get()) crew.push_back(b->DisplayName());
        s["crew"] = crew;
    }
    if (auto* cm = game::CurrencyManager::Instance) s["coins"] = cm->currentMoney;
    if (auto* e = game::FlightEconomy::Instance) {
        s["ledger"] = {{"Route", e->Route},     {"Earnings", e->Earnings}, {"Active", e->Active},
                       {"Settled", e->Settled}, {"Escaped", e->Escaped},   {"HeldItem", e->HeldItem != nullptr},
                       {"Ticket", e->Ticket()}, {"Profit", e->Profit()}};
    }
    if (auto* t = game::ScenarioManager::Instance) {
        json broken = json::array();
        for (int i = 0; i < game::ScenarioManager::HullCount; ++i)
            if (t->IsHullBroken(i)) broken.push_back(i);
        // Whether each hull part's panel and each wing-ice patch is drawn.
        json panels = json::array(), ice = json::array();
        for (engine::MeshRenderer* r : t->Hulls()) panels.push_back(r && r->IsActiveAndEnabled());
        for (const auto& ref : t->iceObj) {
            engine::MeshRenderer* r = ref.Get();
            ice.push_back(r && r->IsActiveAndEnabled());
        }
        s["timeline"] = {{"FlightActive", t->FlightActive},
                         {"HullPanelsShown", panels},
                         {"IcePatchesShown", ice},
                         {"AlarmRed", t->lights && t->lights->GetBool("Red")},
                         {"FlightEnded", t->FlightEnded},
                         {"FlightTime", t->FlightTime},
                         {"DistanceMetres", t->DistanceMetres()},
                         {"Stability", t->Stability},
                         {"BrokenHulls", broken},
                         {"Fires", t->Fires},
                         {"IceBools", t->IceBools},
                         {"CurrentScenario", t->CurrentScenario}};
    }
    return s;
}

bool StateDump::TeleportPlayer(engine::Scene&, engine::Vec3 position, float yaw) {
    auto* gm = game::GameManager::Instance;
    game::Player* p = gm ? gm->localPlayer.Get() : nullptr;
    if (!p) return false;
    p->transform()->SetPosition(position);
    if (auto* body = p->GetComponent<engine::Rigidbody>()) {
        body->SetPosition(position);
        body->SetVelocity(engine::Vec3(0.0f));
    }
    if (!std::isnan(yaw))
        if (auto* input = p->GetComponent<game::PlayerInput>()) input->SetLookAt({0.0f, yaw, 0.0f});
    return true;
}

} // namespace app
