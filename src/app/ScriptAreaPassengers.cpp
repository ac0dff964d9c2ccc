/*
 * Lets a script act on passengers by seat number and reports the state of each one. Every command
 * starts with seatArg, which turns N into a passenger or reports the failure and returns null.
 * From there demand and calm call the passenger directly, serve and prank go through the ledger
 * and its held item, and face-passenger moves the player instead. The commands and the dump share
 * one list order, so seat N is also entry N of the dumped "passengers" array.
 */
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "game/cabin/FlightItem.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "game/passengers/Passenger.h"
#include "game/passengers/PassengerDemandBubble.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include <cmath>
#include <vector>

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using nlohmann::json;
using game::FlightEconomy;
using game::Passenger;

// The passengers in seat order (row by row from the rear, columns left to right).
std::vector<Passenger*> passengers(const engine::Scene& scene) { return scene.FindObjectsOfType<Passenger>(true); }

// Looks the passengers up afresh on each call, so the result fits the scene as it is now. A
// missing scene is treated as an empty list, for which every N fails.
Passenger* seatArg(ScriptCall& c) {
    engine::Scene* s = c.Scene();
    std::vector<Passenger*> all = s ? passengers(*s) : std::vector<Passenger*>{};
    const int n = c.Int("N");
    if (n < 0 || n >= static_cast<int>(all.size())) {
        c.Fail("seat " + std::to_string(n) + " is not between 0 and " + std::to_string(static_cast<int>(all.size()) - 1));
        return nullptr;
    }
    return all[static_cast<size_t>(n)];
}

const char* needName(game::PassengerNeed need) {
    switch (need) {
    case game::PassengerNeed::Food: return "Food";
    case game::PassengerNeed::Drink: return "Drink";
    default: return "None";
    }
}

// A value without a case of its own is dumped as "None", so a new reaction needs a case here
// before scripts can see it. needName works the same way.
const char* reactionName(Passenger::Reaction r) {
    switch (r) {
    case Passenger::Reaction::Startled: return "Startled";
    case Passenger::Reaction::Panicked: return "Panicked";
    case Passenger::Reaction::Frowning: return "Frowning";
    case Passenger::Reaction::Laughing: return "Laughing";
    default: return "None";
    }
}

bool demand(ScriptCall& c) {
    Passenger* p = seatArg(c);
    if (!p) return false;
    const std::string& what = c.Text("NEED");
    // The word is matched exactly, so "Food" with a capital is refused. This test comes before
    // RequestNeed, so a wrong word leaves the passenger as it was.
    if (what != "food" && what != "drink") return c.Fail("demand: NEED is food or drink, not \"" + what + "\"");
    if (!p->RequestNeed(what == "food" ? game::PassengerNeed::Food : game::PassengerNeed::Drink))
        return c.Fail("the passenger on seat " + std::to_string(c.Int("N")) + " cannot ask for anything now");
    return true;
}

// Uses the held item on a passenger, as the passenger's interaction point does.
bool useHeld(ScriptCall& c, game::FlightItemKind kind, const char* what) {
    Passenger* p = seatArg(c);
    if (!p) return false;
    FlightEconomy* ledger = FlightEconomy::Instance;
    // The kind has to match, so serve does not hand over a prank and prank does not use up a meal.
    // This is settled before UseItem is called.
    if (!ledger || !ledger->HeldItem || ledger->HeldItem->Kind != kind)
        return c.Fail(std::string("the player holds no ") + what);
    // The message reads HeldItem again after the call, so it relies on UseItem leaving the item in
    // the player's hand when it returns false.
    if (!ledger->UseItem(p))
        return c.Fail("the passenger on seat " + std::to_string(c.Int("N")) + " does not take " + ledger->HeldItem->Name);
    return true;
}

// Food and drink are both looked for under the one item kind Food.
bool serve(ScriptCall& c) { return useHeld(c, game::FlightItemKind::Food, "food or drink"); }
bool prank(ScriptCall& c) { return useHeld(c, game::FlightItemKind::Prank, "prank"); }

bool calm(ScriptCall& c) {
    Passenger* p = seatArg(c);
    if (!p) return false;
    // One command is one calming step. No result is looked at, so the command succeeds whatever
    // state the passenger is in.
    p->CalmDown();
    return true;
}

// Stands the player in the aisle level with the passenger and aims at its head, as a player
// about to act on it would.
bool facePassenger(ScriptCall& c) {
    Passenger* p = seatArg(c);
    if (!p) return false;
    auto* gm = game::GameManager::Instance;
    game::Player* player = gm ? gm->localPlayer.Get() : nullptr;
    if (!player) return c.Fail("there is no player");
    const engine::Vec3 seat = p->seatPosition;
    // 5.25 lies midway between the two standing places, 4.35 and 6.15, so the player stands on the
    // seat's own side: a seat at x = 3 gives 4.35, one at x = 7 gives 6.15.
    const bool left = seat.x < 5.25f;
    const engine::Vec3 stand(left ? 4.35f : 6.15f, 0.0f, seat.z);
    player->transform()->SetPosition(stand);
    // The physics body is moved along with the transform so that the two agree on the position,
    // and its velocity is cleared so that earlier motion does not carry the player away from the
    // spot.
    if (auto* body = player->GetComponent<engine::Rigidbody>()) {
        body->SetPosition(stand);
        body->SetVelocity(engine::Vec3(0.0f));
    }
    // The top of the head, seen from a standing crew member's eyes.
    const engine::Vec3 head(seat.x, 1.5f, seat.z);
    const engine::Vec3 d = head - (stand + engine::Vec3(0.0f, 1.62f, 0.0f));
    // Yaw is 0 along +z and 90 along +x, and 57.29578 turns radians into degrees. The player
    // stands level with the seat, so d.z is 0. For a seat at x = 3, d is (-1.35, -0.12, 0), which
    // gives a yaw of -90 and a pitch of about 5.1. The minus sign in front of the pitch makes
    // looking down positive.
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
    if (auto* input = player->GetComponent<game::PlayerInput>()) input->SetLookAt({pitch, yaw, 0.0f});
    // Two frames are played before returning, so the next command starts after the game has run
    // with the new position and aim.
    c.Frames(2);
    return true;
}

void dumpPassengers(const engine::Scene& scene, json& s) {
    std::vector<Passenger*> all = passengers(scene);
    // Without passengers the key is left out of the state, so a script finds no "passengers" value
    // and not an empty list.
    if (all.empty()) return;
    std::vector<game::PassengerDemandBubble*> bubbles = scene.FindObjectsOfType<game::PassengerDemandBubble>(true);
    json list = json::array();
    for (Passenger* p : all) {
        const engine::Vec3 at = p->transform()->position();
        // What the passenger's bubble shows ("" while it is hidden).
        std::string bubble;
        for (game::PassengerDemandBubble* b : bubbles) {
            // The first bubble owned by this passenger decides, and the search ends there even if
            // that bubble turns out to be hidden.
            if (b->owner.Get() != p) continue;
            const auto* group = b->group.Get();
            if (!group || group->alpha <= 0.0f) break;
            // The question text wins over the label, which is read only when the question is
            // missing or inactive. If neither is active the result stays "".
            if (auto* q = b->question.Get(); q && q->gameObject()->activeInHierarchy()) bubble = q->text;
            else if (auto* l = b->label.Get(); l && l->gameObject()->activeInHierarchy()) bubble = l->text;
            break;
        }
        list.push_back({{"need", needName(p->Need)},
                        {"reaction", reactionName(p->CurrentReaction)},
                        {"belted", p->SeatbeltOn},
                        {"panicking", p->IsPanicked},
                        {"distressed", p->IsDistressed},
                        {"eating", p->IsEating()},
                        {"position", {at.x, at.y, at.z}},
                        {"bubble", bubble}});
    }
    s["passengers"] = list;
}
} // namespace

ScriptArea Passengers() {
    return {"passengers",
            {
                {"demand", {{"N", K::Int}, {"NEED", K::Word}}, "the passenger on seat N (0-39) asks for food or drink",
                 demand},
                {"serve", {{"N", K::Int}}, "hand the held food or drink to the passenger on seat N", serve},
                {"prank", {{"N", K::Int}}, "play the held prank on the passenger on seat N", prank},
                {"calm", {{"N", K::Int}}, "one calming step for the passenger on seat N (three belt a panicking one)",
                 calm},
                {"face-passenger", {{"N", K::Int}}, "stand in the aisle beside seat N and aim at its passenger's head",
                 facePassenger},
            },
            {dumpPassengers}};
}

} // namespace app::script_areas
