/*
 * Decides who may use a cabin point, what prompt it shows and what using it does. CannotInteract
 * is the shared gate on the point's own state; CanInteract adds the player's tools and held item,
 * and CanBotInteract adds the bot's tools and reach. A player's action runs from Interact through
 * RPC_RequestInteraction, a bot's through BotInteract, and both meet in WorkOnTask for hull, ice,
 * fire and bag work. Progress on hull, ice and fire shares one counter, hullcurrentHits, which
 * goes back to zero when the task is finished or closes by another route.
 */
#include "game/player/InteractionPoint.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "game/bots/Bot.h"
#include "game/cabin/BaggageColor.h"
#include "game/cabin/DroppedFlightItem.h"
#include "game/cabin/FlightBaggage.h"
#include "game/cabin/FlightItem.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/passengers/Passenger.h"
#include "game/player/MachineGun.h"
#include "game/player/Player.h"
#include "game/tutorial/Tutorial.h"
#include <cmath>
#include <cstdio>

namespace game {

namespace {

// An index that is negative (the default for fires and ice) or past the end reads as false, so
// such a point counts as having no open task.
bool FlagSet(const std::vector<bool>& flags, int index) {
    return index >= 0 && index < static_cast<int>(flags.size()) && flags[static_cast<size_t>(index)];
}

// "0.##": at most two decimals, trailing zeros dropped.
std::string FormatProgress(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    // 1.25 stays "1.25", "2.50" becomes "2.5", and "2.00" is stripped to "2." and then to "2".
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative value prints as "-0.00" and would otherwise be left as "-0".
    if (s == "-0") s = "0";
    return s;
}

// The default number format: whole values without decimals, others shortest round-trip.
std::string FormatDefault(float value) {
    // The 1e9 bound keeps the cast to an integer in range; infinity and NaN fail this test and go
    // to snprintf. A hit count of 2.0 gives "2".
    if (std::floor(value) == value && std::fabs(value) < 1e9f) return std::to_string(static_cast<long long>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

Player* LocalPlayer() {
    GameManager* gm = GameManager::Instance;
    return gm ? gm->localPlayer.Get() : nullptr;
}

} // namespace

// References that are already set are kept; the gaps are filled from this object's own components.
void InteractionPoint::Awake() {
    if (!door) door = GetComponent<engine::Animator>();
    if (!interactionCollider) interactionCollider = GetComponent<engine::Collider>();
    if (!p) p = GetComponent<Passenger>();
}

// Looks at the state of the point and the flight, not at who is asking, so player and bot checks
// both start here. A missing ScenarioManager closes levers, hull panels, fires and ice.
bool InteractionPoint::CannotInteract() const {
    ScenarioManager* timeline = ScenarioManager::Instance;
    switch (Type) {
    case InteractableType::Lever:
        // Once consumed, the lever stays out of use even if FlightActive becomes false again.
        return consumed || !timeline || timeline->FlightActive;
    case InteractableType::Passenger: {
        const Passenger* passenger = p.Get();
        if (!passenger) return true;
        // A hungry passenger counts as usable even when the player has nothing to give.
        // CanInteract then refuses the action, while CanTarget still lets the prompt tell what is
        // wanted. A passenger with no need is usable only while an item is held.
        if (passenger->NeedsCalming() || passenger->WantsFood) return false;
        const FlightEconomy* ledger = FlightEconomy::Instance;
        return !ledger || !ledger->HeldItem;
    }
    case InteractableType::HullHammerRepair:
        return !timeline || !timeline->IsHullBroken(hullIndex);
    case InteractableType::Bag: {
        // Usable only while the bag is off its rack, and not in the middle of a search.
        const FlightEconomy* ledger = FlightEconomy::Instance;
        return _CannotInteract || !baggage || Tutorial::Running() || (ledger && ledger->searching);
    }
    case InteractableType::Fires:
        return !timeline || !FlagSet(timeline->Fires, fireIndex);
    case InteractableType::Ice:
        return !timeline || !FlagSet(timeline->IceBools, iceIndex);
    case InteractableType::DroppedItem: {
        const DroppedFlightItem* item = GetComponent<DroppedFlightItem>();
        return !item || item->Taken;
    }
    default:
        return consumed;
    }
}

// Whether pressing the key would do something now. The point's own state is checked first, then
// the held item, then what this type asks of the player.
bool InteractionPoint::CanInteract(Player* player) const {
    if (CannotInteract()) return false;
    FlightEconomy* ledger = FlightEconomy::Instance;
    // With an item in hand passengers are the only valid points: no tool, door, seat or task can
    // be used until the item is gone.
    if (ledger && ledger->HeldItem && Type != InteractableType::Passenger) return false;
    switch (Type) {
    case InteractableType::Hammer:
        return player && !player->hasHammer;
    case InteractableType::Extingisher:
        return player && !player->hasExtinguisher;
    case InteractableType::Passenger: {
        const Passenger* passenger = p.Get();
        if (!passenger) return false;
        // A prank item works on a passenger whether or not they are hungry; other items need the
        // passenger to accept them.
        if (ledger && ledger->HeldItem)
            return ledger->HeldItem->Kind == FlightItemKind::Prank || passenger->CanAcceptFood(ledger->HeldItem);
        return passenger->NeedsCalming();
    }
    case InteractableType::HullHammerRepair:
    case InteractableType::Ice:
        return player && player->hasHammer;
    case InteractableType::Fires:
        return player && player->hasExtinguisher;
    case InteractableType::MGRight:
    case InteractableType::MGLeft:
        // Only an attached player blocks the mount. A crew mate on the gun does not, because the
        // gun releases its bot once a player is attached.
        return player && mg && !mg->currentPlayerAttached;
    case InteractableType::DroppedItem: {
        const DroppedFlightItem* item = GetComponent<DroppedFlightItem>();
        return item && item->CanPickup(player);
    }
    case InteractableType::Chair: {
        // A seated player stands up by walking; another seat is no offer meanwhile.
        if (player && player->isSitting) return false;
        const Passenger* sitter = occupant.Get();
        return !sitter || sitter->IsWandering();
    }
    default:
        // Levers, doors and bags need nothing beyond the checks above.
        return true;
    }
}

// Wider than CanInteract, since a point can be worth a prompt before it can be used. A broken hull
// panel is targeted without a hammer, so that the player reads that one is needed.
bool InteractionPoint::CanTarget(Player* player) const {
    if (Type == InteractableType::Passenger) return (p && p->WantsFood) || CanInteract(player);
    // No "坐下" while sitting, nor on a seat its passenger is in.
    if (Type == InteractableType::Chair) return CanInteract(player);
    if (!CannotInteract()) return true;
    // A bag in its rack is closed to the return action, but stays a target while it has items
    // remaining and the flight is being played.
    if (Type == InteractableType::Bag) {
        FlightBaggage* bag = GetComponent<FlightBaggage>();
        FlightEconomy* ledger = FlightEconomy::Instance;
        return bag && bag->Remaining > 0 && ledger && ledger->IsPlaying();
    }
    return false;
}

// Picks the text in the same order of priority as the action: for a passenger the held item comes
// before hunger, and hunger before calming. Fires, hull and ice show progress only to a player
// with the right tool.
void InteractionPoint::GetPrompt(Player* player, std::string& out) const {
    // "修理 2/5": the action, the hits so far and the hits it takes.
    auto progress = [&out](const char* verb, const std::string& done, const char* total) {
        // The first assign replaces the old content of out, so the caller need not clear it. The
        // totals passed in are literals, so a change to HullHitsToRepair, IceHitsToBreak or
        // FireUnitsToPutOut must be repeated in the calls below.
        out.assign(verb);
        out.append(" ");
        out.append(done);
        out.append("/");
        out.append(total);
    };
    const FlightEconomy* ledger = FlightEconomy::Instance;
    switch (Type) {
    case InteractableType::Lever: out.assign("启动飞机"); break;
    case InteractableType::Door: out.assign(doorOpened ? "关闭舱门" : "打开舱门"); break;
    case InteractableType::Hammer: out.assign("拿起锤子"); break;
    case InteractableType::Extingisher: out.assign("拿起灭火器"); break;
    case InteractableType::Passenger: {
        const Passenger* passenger = p.Get();
        if (ledger && ledger->HeldItem) out.assign("使用");
        else if (passenger && passenger->WantsFood)
            out.assign(passenger->Need == PassengerNeed::Drink ? "乘客需要饮料" : "乘客需要食物");
        else if (passenger && (passenger->IsDistressed || passenger->IsPanicked)) out.assign("安抚乘客");
        else out.assign("系好安全带");
        break;
    }
    case InteractableType::HullHammerRepair:
        if (player && player->hasHammer) progress("修理", FormatDefault(hullcurrentHits), "5");
        else out.assign("需要锤子才能修理！");
        break;
    case InteractableType::Bag:
        // During a search the prompt is emptied rather than left as it was, because out may still
        // hold an earlier text.
        if (ledger && ledger->searching) out.clear();
        else out.assign("行李箱归位");
        break;
    case InteractableType::Fires:
        if (player && player->hasExtinguisher) progress("灭火", FormatProgress(hullcurrentHits), "3");
        else out.assign("需要灭火器！");
        break;
    case InteractableType::Chair: out.assign("坐下"); break;
    case InteractableType::MGRight:
    case InteractableType::MGLeft: out.assign("使用机枪"); break;
    case InteractableType::Ice:
        if (player && player->hasHammer) progress("破冰", FormatDefault(hullcurrentHits), "4");
        else out.assign("需要锤子才能破冰！");
        break;
    case InteractableType::DroppedItem: out.assign("拾取物品"); break;
    default: out.assign("交互"); break;
    }
}

std::string InteractionPoint::GetPrompt(Player* player) const {
    std::string text;
    GetPrompt(player, text);
    return text;
}

void InteractionPoint::Interact() { RPC_RequestInteraction(); }

// A side other than MGRight takes the left seat. Without a timeline or a seat object the point's
// own position is used.
engine::Vec3 InteractionPoint::GunnerSeat() const {
    ScenarioManager* timeline = ScenarioManager::Instance;
    engine::GameObject* seat = nullptr;
    if (timeline)
        seat = (Type == InteractableType::MGRight ? timeline->GunnerRightPlayerPos : timeline->GunnerLeftPlayerPos).Get();
    return seat ? seat->transform()->position() : transform()->position();
}

// Checks CanInteract again for the local player, so a prompt that has gone out of date cannot
// trigger an action. Types without a case of their own fall through to WorkOnTask.
void InteractionPoint::RPC_RequestInteraction() {
    Player* player = LocalPlayer();
    if (!CanInteract(player)) return;
    switch (Type) {
    case InteractableType::Lever:
        if (ScenarioManager* timeline = ScenarioManager::Instance; timeline && !timeline->FlightActive)
            timeline->StartFlight();
        consumed = true;
        break;
    case InteractableType::Door:
        ToggleDoor(!doorOpened);
        break;
    case InteractableType::Hammer:
        // True asks for the hammer; the extinguisher case below passes false.
        if (player) player->EquipTool(true);
        break;
    case InteractableType::Extingisher:
        if (player) player->EquipTool(false);
        break;
    case InteractableType::DroppedItem:
        if (DroppedFlightItem* item = GetComponent<DroppedFlightItem>()) item->Pickup(player);
        break;
    case InteractableType::Passenger:
        // Same priority as in the prompt: a held item is used on the passenger, and calming
        // happens only with empty hands.
        if (FlightEconomy* ledger = FlightEconomy::Instance; ledger && ledger->HeldItem) ledger->UseItem(p.Get());
        else if (Passenger* passenger = p.Get()) passenger->CalmDown();
        break;
    case InteractableType::Chair:
        if (player) {
            engine::Transform* t = transform();
            // The seat position lies 0.3 to the left of the point and 0.1 behind it along the
            // point's own axes, so it turns with the chair. The null second argument marks a plain
            // seat; gun mounts pass their gun there.
            player->Sit(t->position() - 0.3f * t->right() - 0.1f * t->forward(), nullptr);
        }
        break;
    case InteractableType::MGRight:
    case InteractableType::MGLeft:
        if (player && mg) player->Sit(GunnerSeat(), mg.Get());
        break;
    default:
        WorkOnTask();
        break;
    }
}

// Tool and range checks belong to the callers. The hull and fire methods test CannotInteract again
// themselves, while ReturnBag does not.
bool InteractionPoint::WorkOnTask() {
    switch (Type) {
    case InteractableType::HullHammerRepair:
    case InteractableType::Ice: RPC_HitHull(); return true;
    case InteractableType::Bag: ReturnBag(); return true;
    case InteractableType::Fires: RPC_PutOffFires(); return true;
    default: return false;
    }
}

void InteractionPoint::RPC_PutOffFires() {
    if (CannotInteract() || Type != InteractableType::Fires) return;
    // Progress grows by the efficiency, not by 1. At 1.25 the counter runs 1.25, 2.5, 3.75, so the
    // third call passes 3 and puts the fire out; the surplus is dropped.
    hullcurrentHits += FlightRules::FireEfficiency();
    if (hullcurrentHits >= FireUnitsToPutOut) {
        hullcurrentHits = 0.0f;
        if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->PutOffFire(fireIndex);
    }
}

// Serves two tasks with one counter. The fifth hit repairs a hull panel and the fourth breaks ice,
// after which the counter is zero for the next breach or patch.
void InteractionPoint::RPC_HitHull() {
    if (CannotInteract()) return;
    if (Type != InteractableType::HullHammerRepair && Type != InteractableType::Ice) return;
    hullcurrentHits += 1.0f;
    float needed = Type == InteractableType::Ice ? IceHitsToBreak : HullHitsToRepair;
    if (hullcurrentHits >= needed) {
        hullcurrentHits = 0.0f;
        ScenarioManager* timeline = ScenarioManager::Instance;
        if (!timeline) return;
        if (Type == InteractableType::Ice)
            timeline->BreakIce(iceIndex);
        else
            timeline->RepairHullPart(hullIndex);
    }
}

void InteractionPoint::RPC_PutOffFiresAll() {
    if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->PutOffFire(fireIndex);
    // Clearing the progress here keeps a later fire at this point from starting partly
    // extinguished.
    hullcurrentHits = 0.0f;
}

void InteractionPoint::SetBagDisplaced() {
    // The flag has meaning for bags alone, so other types ignore the call.
    if (Type == InteractableType::Bag) _CannotInteract = false;
}

void InteractionPoint::Update() {
    // A task closed by any route (another crew member, an objective, a revive) leaves no progress
    // behind, so the next breach, fire or ice patch starts again from zero.
    if (hullcurrentHits == 0.0f) return;
    if (Type == InteractableType::HullHammerRepair || Type == InteractableType::Ice || Type == InteractableType::Fires)
        if (CannotInteract()) hullcurrentHits = 0.0f;
}

// The nearest point to origin, used to measure a bot's reach to the surface rather than the
// centre. Mesh colliders answer from their bounds, so the result may lie off the mesh itself; with
// no collider the object's position stands in.
engine::Vec3 InteractionPoint::ClosestInteractionPoint(engine::Vec3 origin) const {
    engine::Collider* c = interactionCollider.Get();
    if (!c) return transform()->position();
    if (c->shape() == engine::Collider::Shape::Mesh) return c->ClosestPointOnBounds(origin);
    return c->ClosestPoint(origin);
}

bool InteractionPoint::BotInRange(engine::Vec3 origin) const {
    // Levers and fires need a bot within 3, other points within 4. A bot 3.5 away can hit a hull
    // panel but not spray a fire.
    float reach = (Type == InteractableType::Lever || Type == InteractableType::Fires) ? 3.0f : 4.0f;
    return glm::length(origin - ClosestInteractionPoint(origin)) <= reach;
}

// The bot's counterpart of CanInteract. Bots open doors but do not close them, calm passengers but
// do not serve them, and leave chairs, tools, guns and dropped items to other code.
bool InteractionPoint::CanBotInteract(Bot* bot) const {
    if (!bot || CannotInteract() || !BotInRange(bot->transform()->position())) return false;
    switch (Type) {
    case InteractableType::Lever: return bot->CanStartFlight();
    case InteractableType::Door: return !doorOpened;
    case InteractableType::Passenger: return p && p->NeedsCalming();
    case InteractableType::HullHammerRepair:
    case InteractableType::Ice: return bot->hasHammer;
    case InteractableType::Bag: return true;
    case InteractableType::Fires: return bot->hasExtinguisher;
    default: return false;
    }
}

// Returns true when the bot was allowed to act, not when the task is finished: a single hammer hit
// already returns true.
bool InteractionPoint::BotInteract(Bot* bot) {
    if (!CanBotInteract(bot)) return false;
    switch (Type) {
    case InteractableType::Lever:
        // CanBotInteract has already refused a consumed lever and a running flight, so the flight
        // is not started twice.
        if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->StartFlight();
        consumed = true;
        break;
    case InteractableType::Door:
        ToggleDoor(true);
        break;
    case InteractableType::Passenger:
        if (Passenger* passenger = p.Get()) passenger->CalmDown();
        break;
    default:
        WorkOnTask();
        break;
    }
    return true;
}

void InteractionPoint::ToggleDoor(bool opened) {
    // The state is stored even when there is no animator, since prompts and bots read doorOpened
    // and not the animation.
    doorOpened = opened;
    if (door) door->SetBool("Open", opened);
}

void InteractionPoint::ReturnBag() {
    if (BaggageColor* bag = baggage.Get()) bag->ReturnToPos();
    // A search still open on this bag is cancelled as the bag goes back. Setting the flag
    // afterwards closes the point until SetBagDisplaced opens it again.
    if (FlightEconomy* ledger = FlightEconomy::Instance) ledger->CancelSearch(GetComponent<FlightBaggage>());
    _CannotInteract = true;
}

} // namespace game
