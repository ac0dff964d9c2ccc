/*
 * Lets scripts pay rewards, crash the plane or make the parachute jump, and reports the flight
 * display, the plane and the end screen in the state dump. Payments go through the FlightEconomy
 * ledger, while a crash goes through the ScenarioManager. The jump places the player and then
 * holds the real input button, so the game's own code carries it out. The dump functions mostly
 * give texts as the player sees them: a hidden label reads as an empty string.
 */
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"
#include "game/bots/Bot.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightEvent.h"
#include "game/flight/FlightHud.h"
#include "game/flight/FlightInterface.h"
#include "game/flight/FlightSettlement.h"
#include "game/flight/ObjectiveQueue.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/ParachuteZone.h"
#include "game/plane/PlaneSteering.h"
#include "game/plane/PlaneView.h"
#include "game/player/Player.h"
#include <array>
#include <string_view>

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using nlohmann::json;
using game::FlightEconomy;

// award casts the position in this list to a FlightEvent, so the order must match that enum:
// "Fire" is 0, "Birds" 4 and "Hull" 9.
constexpr std::array<std::string_view, 10> EventNames = {"Fire",      "Ice",    "Volcano",    "Storm",     "Birds",
                                                         "Buildings", "Canyon", "Helicopter", "Passenger", "Hull"};

// The name must match exactly, including its capital: "Hull" pays and "hull" is refused. Unlike
// earn, this does not ask whether a flight is being played.
bool award(ScriptCall& c) {
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!ledger) return c.Fail("there is no ledger to pay through");
    const std::string& kind = c.Text("KIND");
    for (size_t i = 0; i < EventNames.size(); ++i)
        if (EventNames[i] == kind) {
            ledger->Award(static_cast<game::FlightEvent>(i));
            return true;
        }
    return c.Fail("award: no event kind named '" + kind + "' (Fire, Ice, Volcano, Storm, Birds, Buildings, Canyon, "
                  "Helicopter, Passenger, Hull)");
}

bool earn(ScriptCall& c) {
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!ledger) return c.Fail("there is no ledger to pay through");
    // Earnings belong to a running flight, so a ledger alone is not enough.
    if (!ledger->IsPlaying()) return c.Fail("earn: no flight is being played");
    ledger->AddEarnings(c.Int("N"));
    return true;
}

bool crash(ScriptCall& c) {
    game::ScenarioManager* timeline = game::ScenarioManager::Instance;
    if (!timeline || !timeline->FlightActive) return c.Fail("crash: no flight is in the air");
    timeline->DebugSetStabilityZero();
    // Gives the game a frame to react to the lost stability before the next command runs.
    c.Frames(1);
    return true;
}

// Stands the player in the parachute zone and holds the action until the jump is made.
bool jump(ScriptCall& c) {
    // The cast gives null both when no zone is registered and when the registered one is of
    // another type, so the check below covers both.
    game::ParachuteZone* zone = dynamic_cast<game::ParachuteZone*>(game::FlightJumpZone::Instance);
    game::GameManager* gm = game::GameManager::Instance;
    game::Player* player = gm ? gm->localPlayer.Get() : nullptr;
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!zone || !player || !ledger) return c.Fail("jump: there is no parachute zone, player or ledger");
    // A player already in the zone is left where they stand, and the two frames of waiting are
    // saved.
    if (!zone->Contains(player)) {
        // The spot is 0.05 above the zone's origin; the body gets the same position and no speed,
        // so earlier motion does not carry on.
        const engine::Vec3 spot = zone->transform()->position() + engine::Vec3(0.0f, 0.05f, 0.0f);
        player->transform()->SetPosition(spot);
        if (auto* body = player->GetComponent<engine::Rigidbody>()) {
            body->SetPosition(spot);
            body->SetVelocity(engine::Vec3(0.0f));
        }
        c.Frames(2);
    }
    // Asked again after the move: if the zone still does not contain the player standing at its
    // centre, it is not open for a jump.
    if (!zone->Contains(player)) return c.Fail("jump: the parachute zone is not available");
    const int fire = engine::Input::ButtonIndex("Fire1");
    engine::Input::SetButton(engine::Input::Source::Script, fire, true);
    // Holds for at most 720 frames, which is 12 seconds at 60 frames a second, and stops early
    // once the game has ended.
    for (int i = 0; i < 60 * 12 && !gm->GameEnded(); ++i) c.Frames(1);
    // Released before the result is judged, so that a failed jump does not leave the button
    // pressed for later commands.
    engine::Input::SetButton(engine::Input::Source::Script, fire, false);
    if (!gm->GameEnded()) return c.Fail("jump: still aboard after 12 s of holding");
    return true;
}

// Null counts as hidden in both overloads, so callers can pass an unset reference's pointer
// without testing it.
bool shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
bool shown(const engine::GameObject* g) { return g && g->activeInHierarchy(); }

// An unset label and a hidden one both give an empty string, so a script sees only text that is on
// screen.
std::string labelText(const engine::Ref<engine::Label>& label) {
    const engine::Label* l = label.Get();
    return l && l->gameObject()->activeInHierarchy() ? l->text : std::string();
}

const char* actionName(game::FlightAction a) {
    switch (a) {
    case game::FlightAction::Search: return "Search";
    case game::FlightAction::Confiscate: return "Confiscate";
    case game::FlightAction::Use: return "Use";
    case game::FlightAction::Parachute: return "Parachute";
    default: return "None";
    }
}

void dumpHud(const engine::Scene&, json& s) {
    game::FlightHud* hud = game::FlightHud::Instance;
    if (!hud) return;
    json h;
    h["shown"] = shown(hud->incomePanel.Get());
    h["ticket"] = labelText(hud->ticketText);
    h["earnings"] = labelText(hud->earningsText);
    h["profit"] = labelText(hud->profitText);
    h["gain"] = labelText(hud->earningsGainText);
    h["action"] = actionName(hud->ShownAction());
    // Caption and drop text are read even while their labels are hidden, unlike the values taken
    // through labelText.
    h["caption"] = hud->interactionLabel ? hud->interactionLabel->text : std::string();
    h["drop"] = hud->dropLabel ? hud->dropLabel->text : std::string();
    const bool progress = shown(hud->jumpPreparation.Get());
    h["progress"] = progress;
    // Both texts depend on the progress panel as a whole, so they are empty whenever it is hidden.
    h["progressCaption"] = progress ? labelText(hud->preparationText) : std::string();
    h["remaining"] = progress ? labelText(hud->remainingText) : std::string();
    json lines = json::array(), colours = json::array();
    // With no queue or a hidden text, "objectives" stays an empty list and "objectiveMarkup" is
    // left out.
    if (game::ObjectiveQueue* q = game::ObjectiveQueue::Instance; q && shown(q->objectiveText.Get())) {
        std::string plain;
        std::vector<engine::RichText::Run> runs;
        // Parse splits the markup from the text; the lines are cut from the plain text, and the
        // raw form is kept under "objectiveMarkup".
        engine::RichText::Parse(q->objectiveText->text, engine::Vec4(1.0f), plain, runs);
        size_t start = 0;
        // Cuts the text at line breaks. For "A\nB" the first pass takes "A" and moves start to 2,
        // and the second finds no break, takes "B" and stops. The comparison includes the end, so
        // an empty text gives one empty line and a trailing break gives a last empty one.
        while (start <= plain.size()) {
            const size_t end = plain.find('\n', start);
            lines.push_back(plain.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        for (const auto& entry : q->CurrentObjectives()) colours.push_back(entry->priority);
        h["objectiveMarkup"] = q->objectiveText->text;
    }
    h["objectives"] = lines;
    s["hud"] = h;
}

// Each part is added only if its object exists, so a script must expect missing keys.
void dumpPlane(const engine::Scene&, json& s) {
    json p;
    if (game::PlaneView* view = game::PlaneView::Instance) {
        p["flying"] = view->planeFlying;
        p["AscentProgress"] = view->AscentProgress;
        p["AscentComplete"] = view->AscentComplete;
        p["ParachuteReady"] = view->ParachuteReady;
    }
    if (auto* zone = dynamic_cast<game::ParachuteZone*>(game::FlightJumpZone::Instance)) {
        game::GameManager* gm = game::GameManager::Instance;
        p["zoneAvailable"] = zone->Available();
        p["markerShown"] = shown(zone->marker.Get());
        p["labelShown"] = shown(zone->label.Get());
        // The zone is asked only when there is a GameManager to supply the player; otherwise the
        // answer is false.
        p["inZone"] = gm && zone->Contains(gm->localPlayer.Get());
    }
    if (game::PlaneSteering* steer = game::PlaneSteering::Instance) {
        p["horizontal"] = steer->currentHorizontal;
        p["vertical"] = steer->currentVertical;
        p["pilot"] = steer->IsLocalPilot();
    }
    if (FlightEconomy* ledger = FlightEconomy::Instance) p["JumpProgress"] = ledger->JumpProgress;
    // A json value that nothing was written to counts as empty, which leaves the "plane" key out
    // altogether.
    if (!p.empty()) s["plane"] = p;
}

void dumpEnd(const engine::Scene& scene, json& s) {
    game::GameManager* gm = game::GameManager::Instance;
    if (!gm) return;
    json e;
    e["photoStarted"] = gm->endPolaroid;
    e["photoFrozen"] = gm->cameraPolaroidFreeze;
    e["rematchShown"] = shown(gm->RematchUI.Get());
    e["caption"] = gm->polaroidText ? gm->polaroidText->text : std::string();
    e["reviveVideoPending"] = gm->reviveVideoPending;
    FlightEconomy* ledger = FlightEconomy::Instance;
    // The view hangs on the ledger, so both the ledger and its view must be there before a photo
    // can be asked for.
    game::FlightInterface* view = ledger ? ledger->View.Get() : nullptr;
    auto photo = view ? view->Snapshot() : nullptr;
    // Gives the photo's width and height as a pair, or null when none has been taken.
    e["snapshot"] = photo ? json::array({photo->width(), photo->height()}) : json();
    // Inactive cards are found too, so the card's keys are present before it is shown, with
    // "cardShown" false.
    if (auto* card = scene.FindObjectOfType<game::FlightSettlement>(true)) {
        e["cardShown"] = card->IsActiveAndEnabled();
        // The stamp is empty until the card shows, so that a hidden card is not read as a failure.
        e["stamp"] = !card->IsActiveAndEnabled() ? "" : card->ShowsSuccessStamp() ? "success" : "failure";
        e["distance"] = labelText(card->distanceText);
        e["ticket"] = labelText(card->ticketText);
        e["earnings"] = labelText(card->earningsText);
        e["profit"] = labelText(card->profitText);
        // True only when the image exists, has a picture assigned and is visible.
        e["photoShown"] = card->snapshot && card->snapshot->picture != nullptr && shown(card->snapshot.Get());
        // The shown buttons in card order, joined by commas.
        std::string buttons;
        // Adds a name only for a button that is shown and puts a comma before all but the first.
        // With replay and home showing, the result is "replay,home".
        auto add = [&](const char* name, const engine::Ref<engine::Button>& b) {
            if (!b || !b->IsActiveAndEnabled()) return;
            if (!buttons.empty()) buttons += ',';
            buttons += name;
        };
        add("replay", card->replayButton);
        add("revive", card->reviveButton);
        add("home", card->homeButton);
        add("double", card->doubleButton);
        e["buttons"] = buttons;
        // A button may be shown and still not accept a press, so this is reported apart from the
        // list above; a hidden button gives false.
        e["doubleInteractable"] = card->doubleButton && card->doubleButton->IsActiveAndEnabled() &&
                                  card->doubleButton->IsInteractable();
        e["reviveInteractable"] = card->reviveButton && card->reviveButton->IsActiveAndEnabled() &&
                                  card->reviveButton->IsInteractable();
    }
    if (ledger) {
        e["InsurancePaid"] = ledger->InsurancePaid;
        e["SettlementDoubled"] = ledger->SettlementDoubled;
    }
    s["end"] = e;
}

} // namespace

// The dump functions write separate keys, "hud", "plane" and "end", so none overwrites another's
// part.
ScriptArea End() {
    return {"end",
            {
                {"award", {{"KIND", K::Word}}, "pay the reward of a flight event kind (Passenger, Fire, Hull ...) now", award},
                {"earn", {{"N", K::Int}}, "add N coins to the flight's earnings through the ledger", earn},
                {"crash", {}, "drop the plane's stability to zero: the flight crashes", crash},
                {"jump", {}, "stand in the parachute zone and hold the action until the jump is made", jump},
            },
            {dumpHud, dumpPlane, dumpEnd}};
}

} // namespace app::script_areas
