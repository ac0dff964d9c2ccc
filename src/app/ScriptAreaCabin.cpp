/*
 * Lets scripts handle the cabin's bags and the item in the player's hand, and reports both in the
 * state dump. Commands and dump take the bags from the same scene search, so N in a command means
 * entry N of "bags". A search first places and turns the player, lets two frames pass, and only
 * then asks the FlightEconomy ledger to start. The held item lives in that ledger: commands change
 * it there and the dump reads it back.
 */
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/WorldLabel.h"
#include "game/cabin/BaggageColor.h"
#include "game/cabin/DroppedFlightItem.h"
#include "game/cabin/FlightBaggage.h"
#include "game/cabin/FlightHeldItemName.h"
#include "game/cabin/FlightItem.h"
#include "game/cabin/FlightLoot.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "game/player/InteractionPoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include <cmath>
#include <vector>

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using nlohmann::json;
using game::FlightEconomy;

// Null both before a GameManager exists and while it has no local player, so callers need just one
// check.
game::Player* localPlayer() {
    auto* gm = game::GameManager::Instance;
    return gm ? gm->localPlayer.Get() : nullptr;
}

// The bags of the cabin in scene order ("Bag_0", "Bag_1", ...).
std::vector<game::FlightBaggage*> bags(const engine::Scene& scene) {
    return scene.FindObjectsOfType<game::FlightBaggage>(true);
}

// Resolves argument N to a bag. On a bad index it records the failure itself and returns null, so
// callers simply return false. With no scene or no bags, each N is refused.
game::FlightBaggage* bagArg(ScriptCall& c) {
    engine::Scene* s = c.Scene();
    std::vector<game::FlightBaggage*> all = s ? bags(*s) : std::vector<game::FlightBaggage*>{};
    const int n = c.Int("N");
    // The negative test must come before the cast below, where -1 would turn into a huge size_t.
    if (n < 0 || n >= static_cast<int>(all.size())) {
        c.Fail("bag " + std::to_string(n) + " is not between 0 and " + std::to_string(static_cast<int>(all.size()) - 1));
        return nullptr;
    }
    return all[static_cast<size_t>(n)];
}

const char* kindName(game::FlightItemKind kind) {
    switch (kind) {
    case game::FlightItemKind::Food: return "Food";
    case game::FlightItemKind::Valuable: return "Valuable";
    case game::FlightItemKind::Prank: return "Prank";
    }
    // Reached only by a value outside the three kinds above.
    return "?";
}

// Stands the player in the aisle beside the bag and turns the view onto it, as a player about to
// search it would.
bool aimAt(ScriptCall& c, game::FlightBaggage* bag) {
    game::Player* p = localPlayer();
    if (!p) return c.Fail("there is no player to aim with");
    // From the far half of the aisle the view clears the rack's lip onto the top of the bag's
    // aisle-side face, within reach.
    const engine::Vec3 centre = bag->transform()->position();
    // 5.25 lies midway between the two standing spots, 4.8 and 5.7. A bag on the left is viewed
    // from 5.7 and one on the right from 4.8, so the player stands across the aisle's middle from
    // it.
    const bool left = centre.x < 5.25f;
    const engine::Vec3 target = centre + engine::Vec3(left ? 0.43f : -0.43f, 0.18f, 0.0f);
    const engine::Vec3 stand(left ? 5.7f : 4.8f, 0.0f, centre.z);
    p->transform()->SetPosition(stand);
    // The body is moved along with the transform so the two agree, and its speed is cleared so
    // that earlier motion does not carry the player off the spot.
    if (auto* body = p->GetComponent<engine::Rigidbody>()) {
        body->SetPosition(stand);
        body->SetVelocity(engine::Vec3(0.0f));
    }
    const engine::Vec3 eye = stand + engine::Vec3(0.0f, 1.62f, 0.0f);
    // Player and target share the same z, so d.z is 0 and the yaw comes out as -90 for a left bag
    // and +90 for a right one. For a bag at x 4.0 and height 2.0, the target is at 4.43 and 2.18,
    // and the eye at 5.7 and 1.62. That makes d.x -1.27 and d.y 0.56, a pitch of about -23.8
    // degrees.
    const engine::Vec3 d = target - eye;
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    // The sign is turned round because a negative pitch looks up here: a target above the eye has
    // a positive d.y.
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
    if (auto* input = p->GetComponent<game::PlayerInput>()) input->SetLookAt({pitch, yaw, 0.0f});
    // The new place and view get two frames to take effect before a caller such as searchBag goes
    // on.
    c.Frames(2);
    return true;
}

bool aimBag(ScriptCall& c) {
    game::FlightBaggage* bag = bagArg(c);
    return bag && aimAt(c, bag);
}

// Aims at the bag, then searches it to the end, as holding the search control does.
bool searchBag(ScriptCall& c) {
    game::FlightBaggage* bag = bagArg(c);
    // aimAt has to succeed first; it reports its own failure, so nothing is added here.
    if (!bag || !aimAt(c, bag)) return false;
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!ledger) return c.Fail("there is no ledger to search with");
    if (!ledger->StartSearch(bag))
        return c.Fail("bag " + std::to_string(c.Int("N")) + " cannot be searched now (searches left: " +
                      std::to_string(bag->Remaining) + ")");
    // The wait ends once the ledger no longer searches this bag. The limit of 600 frames keeps a
    // search that doesn't finish from holding the script for good.
    for (int i = 0; i < 600 && ledger->SearchingBaggage() == bag; ++i) c.Frames(1);
    return true;
}

// Refuses when something is already held instead of replacing it, so a script has to drop or
// confiscate the old item first.
bool giveItem(ScriptCall& c) {
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!ledger || !ledger->IsPlaying()) return c.Fail("items are held only during a flight");
    game::FlightItem* item = game::FlightLoot::Find(c.Text("NAME"));
    if (!item) return c.Fail("the catalog has no item \"" + c.Text("NAME") + "\" that can be shown");
    if (ledger->HeldItem) return c.Fail("the player already holds " + ledger->HeldItem->Name);
    ledger->Hold(item);
    // The hand is read back after Hold, since that is where a refusal shows.
    if (ledger->HeldItem != item) return c.Fail("the item could not be taken in hand");
    return true;
}

bool drop(ScriptCall& c) {
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!ledger || !ledger->HeldItem) return c.Fail("the player holds no item");
    ledger->DropItem();
    return true;
}

// Picks the untaken item with the smallest straight-line distance to the player. On a tie the one
// found first stays, because the comparison is strict.
bool pickUp(ScriptCall& c) {
    engine::Scene* s = c.Scene();
    game::Player* p = localPlayer();
    if (!s || !p) return c.Fail("there is no player");
    game::DroppedFlightItem* nearest = nullptr;
    float best = 1e30f;
    for (game::DroppedFlightItem* d : s->FindObjectsOfType<game::DroppedFlightItem>()) {
        float dist = glm::length(d->transform()->position() - p->transform()->position());
        if (!d->Taken && dist < best) {
            best = dist;
            nearest = d;
        }
    }
    if (!nearest) return c.Fail("no dropped item lies in the cabin");
    // Pickup can still refuse the chosen item; the command then fails and does not try the next
    // nearest.
    if (!nearest->Pickup(p)) return c.Fail("the dropped item cannot be picked up now");
    return true;
}

bool confiscate(ScriptCall& c) {
    FlightEconomy* ledger = FlightEconomy::Instance;
    // The order of the tests matters: Kind may be read only once the ledger and the held item are
    // known to exist.
    if (!ledger || !ledger->HeldItem || ledger->HeldItem->Kind != game::FlightItemKind::Valuable)
        return c.Fail("the player holds no valuable");
    ledger->Confiscate();
    return true;
}

bool knockBags(ScriptCall& c) {
    engine::Scene* s = c.Scene();
    if (!s) return c.Fail("there is no scene");
    // A strike's push: 12 in a random, upward-leaning direction, as the impact handling gives.
    for (game::BaggageColor* bag : s->FindObjectsOfType<game::BaggageColor>(true)) {
        engine::Vec3 dir = engine::Random::OnUnitSphere();
        // The height becomes at least 0.5, so the vector is never zero when normalized and always
        // points upward. For example (0.6, -0.8, 0) becomes (0.6, 1.3, 0), and after scaling to
        // length 12 about (5.0, 10.9, 0).
        dir.y = std::fabs(dir.y) + 0.5f;
        bag->Dislodge(glm::normalize(dir) * 12.0f);
    }
    return true;
}

bool returnBag(ScriptCall& c) {
    game::FlightBaggage* bag = bagArg(c);
    if (!bag) return false;
    auto* point = bag->GetComponent<game::InteractionPoint>();
    // The interaction point tells whether the bag is off its rack: while it cannot be used, there
    // is nothing to put back.
    if (!point || point->CannotInteract()) return c.Fail("bag " + std::to_string(c.Int("N")) + " is on its rack");
    // The bag's interaction point does this for whoever uses it.
    if (auto* home = bag->GetComponent<game::BaggageColor>()) home->ReturnToPos();
    return true;
}

// The "held" key has three forms: absent without a ledger, null with an empty hand, and an object
// while an item is held. A script can thus tell an empty hand from a missing ledger.
void dumpHeld(const engine::Scene&, json& s) {
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!ledger) return;
    if (!ledger->HeldItem) {
        s["held"] = nullptr;
        return;
    }
    json h;
    h["name"] = ledger->HeldItem->Name;
    h["kind"] = kindName(ledger->HeldItem->Kind);
    h["value"] = ledger->HeldValue;
    engine::GameObject* model = ledger->HeldModel();
    h["model"] = model ? model->name() : std::string();
    // The name over the hand, as shown ("" while hidden).
    std::string label;
    if (game::Player* p = localPlayer())
        if (auto* name = p->ItemHand()->GetComponent<game::FlightHeldItemName>())
            if (engine::WorldLabel* text = name->Label(); text && text->gameObject()->activeInHierarchy()) label = text->text;
    h["label"] = label;
    s["held"] = h;
}

void dumpBags(const engine::Scene& scene, json& s) {
    std::vector<game::FlightBaggage*> all = bags(scene);
    // A scene without bags gets none of the keys below, not even the dropped items or the search
    // progress.
    if (all.empty()) return;
    json list = json::array();
    for (game::FlightBaggage* bag : all) {
        auto* home = bag->GetComponent<game::BaggageColor>();
        // A bag without a BaggageColor component counts as not displaced.
        list.push_back({{"remaining", bag->Remaining}, {"displaced", home && home->IsDisplaced()}});
    }
    s["bags"] = list;
    json dropped = json::array();
    for (game::DroppedFlightItem* d : scene.FindObjectsOfType<game::DroppedFlightItem>())
        dropped.push_back(d->gameObject()->name());
    s["dropped"] = dropped;
    if (FlightEconomy* ledger = FlightEconomy::Instance) s["searchProgress"] = ledger->SearchProgress;
    // The count over the bag aimed at, as shown ("" while hidden).
    std::string count;
    // The lookup also finds a hidden label, so its visibility is tested before the text is taken.
    if (engine::GameObject* label = scene.FindIncludingInactive("SearchCount"); label && label->activeInHierarchy())
        if (auto* text = label->GetComponent<engine::WorldLabel>()) count = text->text;
    s["bagLabel"] = count;
}
} // namespace

ScriptArea Cabin() {
    return {"cabin",
            {
                {"aim-bag", {{"N", K::Int}}, "stand in the aisle beside bag N and aim at it", aimBag},
                {"search-bag", {{"N", K::Int}}, "aim at bag N and search it to the end (2 s)", searchBag},
                {"give-item", {{"NAME", K::Text}}, "put the catalog item NAME in the player's empty hand", giveItem},
                {"drop", {}, "drop the held item on the floor in front of the player", drop},
                {"pick-up", {}, "pick up the dropped item nearest to the player", pickUp},
                {"confiscate", {}, "turn the held valuable into earnings", confiscate},
                {"knock-bags", {}, "knock every bag off its rack as a strike does", knockBags},
                {"return-bag", {{"N", K::Int}}, "put displaced bag N back on its rack", returnBag},
            },
            {dumpHeld, dumpBags}};
}

} // namespace app::script_areas
