/*
 * Lets a script mount a door gun, send in and aim at the attack helicopter, use a skill and press
 * a quick-chat key, and dumps the state of all of these. Handlers act through the game's own
 * objects or through scripted input, and those that press something also play the frames in which
 * the game can see it. For a shot at the helicopter the order is mount-gun, helicopter, then
 * aim-helicopter, which measures from the gun only once it is attached and fails while no
 * helicopter is attacking.
 */
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "content/SceneNames.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Label.h"
#include "game/flight/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/AIHelicopter.h"
#include "game/player/InteractionPoint.h"
#include "game/player/MachineGun.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/progression/EquippedSkill.h"
#include <cmath>
#include <vector>

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using nlohmann::json;
using game::AIHelicopter;
using game::InteractableType;

// Null when there is no game manager or it has no local player yet; callers test for both at once.
game::Player* localPlayer() {
    auto* gm = game::GameManager::Instance;
    return gm ? gm->localPlayer.Get() : nullptr;
}

// The helicopter of a side: "right" (or "0") the first, "left" (or "1") the second.
AIHelicopter* helicopterOf(const engine::Scene& scene, bool right) {
    engine::GameObject* g = scene.FindIncludingInactive(right ? content::names::Helicopter : content::names::Helicopter2);
    return g ? g->GetComponent<AIHelicopter>() : nullptr;
}

AIHelicopter* attackingHelicopter(const engine::Scene& scene) {
    // The right side is tried first, so it is the one returned when both helicopters are
    // attacking. A dead or inactive one is passed over.
    for (bool right : {true, false})
        if (AIHelicopter* h = helicopterOf(scene, right); h && h->IsActiveAndEnabled() && !h->dead) return h;
    return nullptr;
}

// Sets the side from the word, or fails the call and leaves it unchanged. Case matters: "Right" is
// refused.
bool sideOf(ScriptCall& c, const std::string& word, bool& right) {
    if (word == "right" || word == "0") right = true;
    else if (word == "left" || word == "1") right = false;
    else return c.Fail(c.Command().name + ": SIDE must be left or right, not '" + word + "'");
    return true;
}

bool mountGun(ScriptCall& c) {
    bool right = true;
    if (!sideOf(c, c.Text("SIDE"), right)) return false;
    game::Player* p = localPlayer();
    if (!p) return c.Fail("there is no player to mount the gun");
    const InteractableType type = right ? InteractableType::MGRight : InteractableType::MGLeft;
    for (game::InteractionPoint* point : c.Scene()->FindObjectsOfType<game::InteractionPoint>(true)) {
        if (point->Type != type) continue;
        // The first mount of the right type decides. If it refuses the player the command fails
        // with that reason and no other mount is tried.
        if (!point->CanInteract(p)) return c.Fail("the " + c.Text("SIDE") + " gun takes no player now");
        point->Interact();
        return true;
    }
    return c.Fail("there is no " + c.Text("SIDE") + " gun mount");
}

// Sends the attack helicopter in as its flight event does, through the announcer (which picks
// the side and warns the crew).
bool helicopter(ScriptCall& c) {
    auto* gm = game::GameManager::Instance;
    // Tested before the announcer is used, so a script that calls too early or too late gets the
    // reason instead of an event outside a flight.
    if (!gm || !gm->GameStarted() || gm->GameEnded()) return c.Fail("the helicopter comes only during a flight");
    game::EventManager* events = game::EventManager::Instance;
    if (!events) return c.Fail("there is no event announcer to send the helicopter");
    events->TriggerHelicopter(true);
    return true;
}

// Turns the view onto where the attacking helicopter's hop ends and plays on until it is LEAD
// seconds from arriving there, when it is nearly still (a hop that is nearly over is let go by).
bool aimHelicopter(ScriptCall& c) {
    game::Player* p = localPlayer();
    game::PlayerInput* input = p ? p->PlayerInput.Get() : nullptr;
    if (!input) return c.Fail("there is no player to aim");
    // The gun follows the view with a lag: it is given at least a second on the same aim point.
    const float Lead = c.Has("LEAD") ? c.Number("LEAD") : 0.15f;
    constexpr float Settle = 1.0f;
    // The argument kind alone would allow up to a day. LEAD has to stay below Settle, because a
    // hop counts only if it was seen with more than Settle seconds left; with a LEAD of 1.5 the
    // command could return on its first frame, before the gun had followed the view.
    if (Lead < 0.0f || Lead >= Settle) return c.Fail("aim-helicopter: LEAD must be from 0 to less than 1 second");
    bool sawFreshHop = false;
    // At most 1800 frames are played, so a helicopter that never finishes a hop can't hang the
    // script.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        // Looked up again on each pass, since the frame just played may have brought it down or
        // made the other one the attacker.
        AIHelicopter* h = attackingHelicopter(*c.Scene());
        if (!h) return c.Fail("no helicopter is attacking");
        // Seconds until arrival: a hop started at 10 that lasts 4 has 1.5 left at 12.5. It is
        // negative once the end has passed.
        const float left = h->tripStartTime + h->tripDuration - engine::Time::GameTime();
        if (left > Settle) sawFreshHop = true;
        // The aim point is relative to the helicopter's position now; added to the hop's end it
        // gives where that point will be on arrival.
        const engine::Vec3 offset = game::MachineGun::TargetPoint(h) - h->transform()->position();
        // Angles are measured from the pivot of the attached gun, since it sits apart from the
        // player's own position, which is used when there is no gun or pivot.
        engine::Transform* from = p->attachedGun && p->attachedGun->AimPivot() ? p->attachedGun->AimPivot()
                                                                                 : p->transform();
        const engine::Vec3 d = h->tripEndPos + offset - from->position();
        // Yaw is 0 along +z and grows towards +x: an offset of (1, 0, 1) gives 45 degrees.
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        // Pitch is negative upwards: a target 1 above and 1 away on the ground gives -45 degrees.
        const float pitch = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        input->SetLookAt(engine::Vec3(pitch, yaw, 0.0f));
        // A hop first seen with 0.6 seconds left doesn't set the flag, so it plays out. The next
        // one, seen at 3 seconds, sets it, and the command returns at the first frame with LEAD or
        // less to go.
        if (sawFreshHop && left <= Lead) return true;
        c.Frames(1);
    }
    return c.Fail("the helicopter never came to the end of a hop");
}

bool skill(ScriptCall& c) {
    const int n = c.Int("N");
    if (n < -1 || n >= game::EquippedSkill::SkillCount) return c.Fail("skill: N must be -1 (none) or 0 to 4");
    game::EquippedSkill::Select(n);
    const int fire2 = engine::Input::ButtonIndex("Fire2");
    // The button is held for one played frame and released for another, so the game sees both the
    // press and the release. Without the release it would stay down for the commands that follow.
    engine::Input::SetButton(engine::Input::Source::Script, fire2, true);
    c.Frames(1);
    engine::Input::SetButton(engine::Input::Source::Script, fire2, false);
    c.Frames(1);
    return true;
}

bool chat(ScriptCall& c) {
    static constexpr engine::KeyCode keys[] = {engine::KeyCode::Alpha1, engine::KeyCode::Alpha2, engine::KeyCode::Alpha3};
    const int n = c.Int("N");
    // This check also guards the array below, where N is used as index N - 1.
    if (n < 1 || n > 3) return c.Fail("chat: N must be 1, 2 or 3");
    engine::Input::SetKey(keys[n - 1], true);
    c.Frames(1);
    engine::Input::SetKey(keys[n - 1], false);
    c.Frames(1);
    return true;
}

json vec(engine::Vec3 v) { return json::array({v.x, v.y, v.z}); }

void dumpHelicopter(const engine::Scene& scene, json& s) {
    AIHelicopter* right = helicopterOf(scene, true);
    AIHelicopter* left = helicopterOf(scene, false);
    // With neither helicopter in the scene, both "helicopter" and "helicopters" are left out.
    if (!right && !left) return;
    json list = json::array();
    AIHelicopter* shown = nullptr;
    for (AIHelicopter* h : {right, left}) {
        if (!h) continue;
        const bool active = h->IsActiveAndEnabled() && !h->dead;
        if (active && !shown) shown = h;
        list.push_back({{"name", h->gameObject()->name()},
                        {"active", active},
                        {"hp", h->HP},
                        {"dead", h->dead},
                        {"charging", h->isCharging},
                        {"shotsFired", h->ShotsFired},
                        {"position", vec(h->transform()->position())}});
    }
    // The attacking one, else the one brought down last, else full health.
    if (!shown)
        for (AIHelicopter* h : {right, left})
            if (h && h->dead) shown = h;
    s["helicopter"] = {{"active", attackingHelicopter(scene) != nullptr}, {"hp", shown ? shown->HP : AIHelicopter::MaxHP}};
    s["helicopters"] = list;
}

void dumpGuns(const engine::Scene& scene, json& s) {
    json guns = json::object();
    for (game::MachineGun* g : scene.FindObjectsOfType<game::MachineGun>(true))
        guns[g->rightGun ? "right" : "left"] = {{"mounted", static_cast<bool>(g->currentPlayerAttached)},
                                               {"firing", g->shootingLocal},
                                               {"shots", g->ShotsFired},
                                               {"aim", g->AimPivot() ? vec(g->AimPivot()->forward()) : json()}};
    // "guns" is left out when the scene has no guns, so a script never finds an empty object
    // there.
    if (!guns.empty()) s["guns"] = guns;
}

void dumpSkills(const engine::Scene&, json& s) {
    auto* gm = game::GameManager::Instance;
    game::Player* p = localPlayer();
    // The values come from both the manager and the player, so the key is written only when both
    // exist.
    if (!gm || !p) return;
    engine::Label* label = gm->skillCooldown.Get();
    engine::Label* comms = p->commsText.Get();
    s["skills"] = {{"selected", game::EquippedSkill::SelectedSkillIndex()},
                   {"cooldown", p->skillCooldown},
                   {"label", label ? label->text : std::string()},
                   {"ready", p->SkillReady()},
                   {"isGrappling", p->isGrappling},
                   {"commsCooldown", p->commsCooldown},
                   {"comms", comms ? comms->text : std::string()}};
}
} // namespace

ScriptArea Weapons() {
    return {"weapons",
            {
                {"mount-gun", {{"SIDE", K::Word}}, "mount the left or right door gun as its mount does", mountGun},
                {"helicopter", {}, "send the attack helicopter in as its flight event does (a random side)", helicopter},
                {"aim-helicopter", {{"LEAD", K::Seconds, true}},
                 "turn the view onto the end of the attacking helicopter's hop and play until it is LEAD seconds "
                 "(0.15 unless given) from arriving",
                 aimHelicopter},
                {"skill", {{"N", K::Int}},
                 "equip skill N (0 bucket, 1 burger, 2 push, 3 grapple, 4 rocket; -1 none) and press the skill button",
                 skill},
                {"chat", {{"N", K::Int}}, "press quick-chat key N (1-3)", chat},
            },
            {dumpHelicopter, dumpGuns, dumpSkills}};
}

} // namespace app::script_areas
