/*
 * Shows the running flight's money, the action on offer and the search or jump progress, and turns
 * the player's input into calls on the flight ledger. Update first follows the current
 * FlightEconomy instance and then advances the rolling earnings counter; LateUpdate writes the
 * resulting numbers and states into the widgets. Resolve decides which action applies, and both
 * HandleInput and LateUpdate ask it, so the caption and the effect of a click follow the same
 * rules. Search and jump progress belong to the ledger and are only read here.
 */
#include "game/flight/FlightHud.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/cabin/CabinPassenger.h"
#include "game/cabin/FlightItem.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightRules.h"
#include "game/flow/GameManager.h"
#include "game/player/GameplayInput.h"
#include "game/player/InteractionPoint.h"
#include "game/player/Player.h"
#include "game/tutorial/Tutorial.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace game {

namespace {

// Accepts null, and calls SetActive only on a real change, so LateUpdate can call it repeatedly
// without toggling an object that is already in the right state.
void SetShown(engine::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

template <class T> void SetShown(const engine::Ref<T>& c, bool shown) {
    if (T* p = c.Get()) SetShown(p->gameObject(), shown);
}

void SetText(const engine::Ref<engine::Label>& label, const char* text) {
    if (engine::Label* l = label.Get(); l && l->text != text) l->text = text;
}

// Prefix and number, written into the label only when the text changed.
void SetNumber(const engine::Ref<engine::Label>& label, const char* prefix, long long value) {
    char text[96];
    std::snprintf(text, sizeof text, "%s%lld", prefix, value);
    SetText(label, text);
}

bool Playing() {
    FlightEconomy* ledger = FlightEconomy::Instance;
    return GameManager::Instance && ledger && ledger->IsPlaying();
}

bool Paused() {
    GameManager* gm = GameManager::Instance;
    return gm && gm->IsExitPaused();
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). "当前" takes six bytes but
// yields 2, which is what the width estimate in LateUpdate needs.
size_t Glyphs(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

const std::string DropCaption = "丢掉";

CabinPassenger* AimedPassenger(const Player* player) {
    InteractionPoint* point = player ? player->CurrentInteraction.Get() : nullptr;
    if (!point || point->Type != InteractableType::Passenger) return nullptr;
    // The interaction point may sit on the passenger's own object or on a child of it, so the
    // parents are searched second.
    if (auto* p = point->GetComponent<CabinPassenger>()) return p;
    return point->GetComponentInParent<CabinPassenger>();
}

} // namespace

void FlightHud::Awake() {
    Instance = this;
    // The captions set on the labels are kept before LateUpdate overwrites them; it falls back to
    // them when there is no action or no held item.
    if (engine::Label* l = interactionLabel.Get()) defaultInteraction = l->text;
    if (engine::Label* l = dropLabel.Get()) defaultDrop = l->text;
}

void FlightHud::OnDestroy() {
    if (FlightEconomy* e = boundEconomy.Get()) e->EarningsAdded.RemoveListener(listener);
    // Cleared only if it still points here, so destroying an old HUD leaves a newer one
    // registered.
    if (Instance == this) Instance = nullptr;
}

const char* FlightHud::Label(FlightAction action) {
    switch (action) {
    case FlightAction::Search: return "翻找检查";
    case FlightAction::Confiscate: return "没收";
    case FlightAction::Use: return "使用";
    case FlightAction::Parachute: return "跳伞";
    default: return "交互";
    }
}

// The order of the tests is the priority: in the jump zone a player holding a valuable gets
// Parachute, not Confiscate. None means there is nothing to offer, and HandleInput then releases
// the jump and returns false.
FlightAction FlightHud::Resolve(const Player* player) {
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!ledger || !Playing() || !player) return FlightAction::None;
    if (player->isRagdolled || player->IsGunner() || player->isSitting) return FlightAction::None;
    // The guided flight shows the jump only in its last lesson.
    const Tutorial* tutorial = Tutorial::Instance;
    if (ledger->InJumpZone() && (!tutorial || tutorial->AllowsParachutePreparation())) return FlightAction::Parachute;
    const FlightItem* item = ledger->HeldItem;
    if (!item) return FlightAction::None;
    if (item->Kind == FlightItemKind::Valuable) return FlightAction::Confiscate;
    // Food goes to whoever is aimed at; whether they take it is the passenger's call.
    if (AimedPassenger(player) && (item->Kind == FlightItemKind::Prank || item->Kind == FlightItemKind::Food))
        return FlightAction::Use;
    return FlightAction::None;
}

bool FlightHud::HandleInput(Player* player, const GameplayInput& input) {
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!ledger || !ledger->IsPlaying()) return false;
    // A search click comes before every other action and ends a jump hold. It counts as handled
    // even when no bag can be searched.
    if (input.FClick) {
        ledger->SetJumpHeld(false);
        if (FlightBaggage* bag = ledger->SearchTarget(); ledger->CanSearch(bag)) ledger->StartSearch(bag);
        return true;
    }
    if (SearchOwnsPointer) return true;
    const FlightAction a = Resolve(player);
    // The jump follows the held button, while the other actions need a click. Any other result of
    // Resolve, None included, releases the hold, so leaving the jump zone cannot keep it set.
    if (a == FlightAction::Parachute) {
        ledger->SetJumpHeld(input.LeftClickHold);
    } else {
        ledger->SetJumpHeld(false);
        if (a == FlightAction::None) return false;
    }
    // Hides the general prompt while the HUD has an action; LateUpdate shows it again with the
    // action's caption when IsIOS is false.
    if (GameManager* gm = GameManager::Instance)
        if (engine::Label* prompt = gm->interactionText.Get()) SetShown(prompt->gameObject(), false);
    if (!input.LeftClick) return true;
    if (a == FlightAction::Use) ledger->UseItem(AimedPassenger(player));
    else if (a == FlightAction::Confiscate) ledger->Confiscate();
    return true;
}

void FlightHud::SearchBaggage() {
    GameManager* gm = GameManager::Instance;
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!gm || !gm->localPlayer || gm->IsExitPaused() || !ledger) return;
    ledger->StartSearch(ledger->SearchTarget());
}

// The earnings and profit lines both use this rounded value, so they stay consistent with each
// other during a roll.
int FlightHud::DisplayedEarnings() const { return static_cast<int>(std::nearbyint(displayedEarnings)); }

void FlightHud::Bind() {
    FlightEconomy* ledger = FlightEconomy::Instance;
    // Runs on every Update and does nothing while the ledger is the same. On a change the old
    // subscription is removed before boundEconomy is overwritten, since the listener id belongs to
    // the old ledger.
    if (ledger == boundEconomy.Get()) return;
    if (FlightEconomy* old = boundEconomy.Get()) old->EarningsAdded.RemoveListener(listener);
    boundEconomy = ledger;
    listener = 0;
    if (!ledger) return;
    // Captures a Ref instead of this, so an event raised after the HUD is gone is ignored.
    listener = ledger->EarningsAdded.AddListener([ref = engine::Ref<FlightHud>(this)](int amount) {
        if (FlightHud* hud = ref.Get()) hud->OnEarningsAdded(amount);
    });
    // Starts at the ledger's present total, so money earned before binding does not roll up from
    // zero.
    rollTo = ledger->Earnings;
    displayedEarnings = static_cast<float>(rollTo);
}

void FlightHud::OnEarningsAdded(int amount) {
    FlightEconomy* ledger = boundEconomy.Get();
    // Rolls on from the number now on screen. If a roll from 0 to 100 shows 50 when 40 more
    // arrive, the next roll goes from 50 to 140 without a jump.
    rollFrom = displayedEarnings;
    rollElapsed = 0.0f;
    rollTo = ledger ? ledger->Earnings : rollTo;
    // Gains that arrive while the tag is still showing are merged: +30 followed by +20 reads +50,
    // and its time starts again. The sum is made in 64 bits and capped, so it cannot overflow int.
    if (gainElapsed < GainSeconds)
        gainAmount = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(gainAmount) + amount, FlightEconomy::MaxCoins));
    else
        gainAmount = amount;
    gainElapsed = 0.0f;
}

void FlightHud::UpdateCounter() {
    FlightEconomy* ledger = boundEconomy.Get();
    const bool playing = Playing() && ledger;
    if (playing) {
        // On the first playing update the counter snaps to the ledger and the tag stays hidden. A
        // nonzero gainAmount means a gain was already reported, and its roll and tag are kept.
        if (!wasPlaying && gainAmount == 0) {
            rollTo = ledger->Earnings;
            rollFrom = displayedEarnings = static_cast<float>(rollTo);
            rollElapsed = earningsRollSeconds;
            gainElapsed = GainSeconds;
        }
        // Catches changes that did not come through the event, which has already moved rollTo for
        // its own gains. A fall from 100 to 60 rolls down and clears the tag's amount, so no gain
        // is shown.
        if (ledger->Earnings != rollTo) {
            const int difference = ledger->Earnings - rollTo;
            OnEarningsAdded(std::max(0, difference));
            if (difference < 0) gainAmount = 0;
        }
        // A pause freezes both the roll and the tag's fade.
        if (!Paused()) {
            const float dt = engine::Time::DeltaTime();
            rollElapsed += dt;
            gainElapsed += dt;
        }
        // A roll time of zero or less counts as finished, which avoids dividing by it. Otherwise
        // the roll eases in and out: a quarter of the way through, a roll from 100 to 200 stands
        // at about 116.
        const float c = std::clamp(earningsRollSeconds > 0.0f ? rollElapsed / earningsRollSeconds : 1.0f, 0.0f, 1.0f);
        displayedEarnings = c >= 1.0f ? static_cast<float>(rollTo)
                                      : rollFrom + (c * c * (3.0f - 2.0f * c)) * (static_cast<float>(rollTo) - rollFrom);
    } else {
        // Outside play the number follows the ledger directly, and the cleared gainAmount lets the
        // next flight start with a snap.
        rollTo = ledger ? ledger->Earnings : 0;
        gainAmount = 0;
        displayedEarnings = static_cast<float>(rollTo);
        gainElapsed = GainSeconds;
    }
    wasPlaying = playing;

    engine::Label* gain = earningsGainText.Get();
    const bool gainShown = playing && gainAmount >= 1 && gainElapsed < GainSeconds;
    if (gain) {
        SetShown(gain->gameObject(), gainShown);
        if (gainShown) {
            char text[32];
            std::snprintf(text, sizeof text, "+%d", gainAmount);
            if (gain->text != text) gain->text = text;
            // The tag is opaque for 0.4 seconds and then fades over 0.6; at 0.7 seconds k is 0.5
            // and so is the alpha.
            const float k = std::clamp((gainElapsed - 0.4f) / 0.6f, 0.0f, 1.0f);
            gain->color.a = 1.0f - (3.0f * k * k - 2.0f * k * k * k);
        }
    }
}

void FlightHud::Update() {
    Bind();
    UpdateCounter();
}

void FlightHud::LateUpdate() {
    FlightEconomy* ledger = boundEconomy.Get();
    GameManager* gm = GameManager::Instance;
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    const bool playing = Playing() && ledger;
    const bool paused = Paused();
    SetShown(incomePanel.Get(), playing);

    FlightAction action = FlightAction::None;
    if (playing) {
        const int ticket = ledger->Ticket();
        SetNumber(ticketText, "本局机票：", ticket);
        SetNumber(earningsText, "当前收益：", DisplayedEarnings());
        // Taken from the displayed earnings, not Profit(), so the line rolls along with the one
        // above. It is negative until the ticket is earned back, and the subtraction is done in
        // long long.
        SetNumber(profitText, "当前利润：", static_cast<long long>(DisplayedEarnings()) - ticket);
        if (engine::Label* gain = earningsGainText.Get(); gain && gain->gameObject()->activeSelf())
            if (engine::Label* earned = earningsText.Get()) {
                auto* from = earned->GetComponent<engine::RectTransform>();
                auto* to = gain->GetComponent<engine::RectTransform>();
                if (from && to) {
                    // The earnings line is left-aligned: its glyphs are about as wide as they are tall.
                    const float width = static_cast<float>(Glyphs(earned->text)) * earned->fontSize * 0.9f;
                    // Places the tag 12 units past the estimated end of the earnings text, so that
                    // text must be written first. Seven glyphs at size 20 give a width of 126 and
                    // an offset of 138; y drops 14 units per second.
                    to->anchoredPosition = engine::Vec2(from->anchoredPosition.x + width + 12.0f,
                                                        from->anchoredPosition.y - gainElapsed * 14.0f);
                }
            }
        if (!paused) action = Resolve(player);
    }
    shownAction = action;

    const bool searching = ledger && ledger->SearchingBaggage();
    if (engine::Label* caption = interactionLabel.Get()) {
        const char* text = defaultInteraction.c_str();
        // A running search blanks the caption, even when an action is available.
        if (searching) text = "";
        else if (action != FlightAction::None) text = Label(action);
        else if (ledger && ledger->SearchTarget() && !Tutorial::Running()) text = "归位";
        if (caption->text != text) caption->text = text;
    }
    // Without the on-screen controls (keyboard and mouse) the action button is not drawn: its caption
    // goes to the interaction prompt instead, which the HUD's input took over.
    if (gm && !gm->IsIOS && action != FlightAction::None)
        if (engine::Label* prompt = gm->interactionText.Get()) {
            const char* text = action == FlightAction::Parachute ? "按住 E / 左键 跳伞" : Label(action);
            if (prompt->text != text) prompt->text = text;
            SetShown(prompt->gameObject(), true);
        }
    SetShown(searchButton.Get(), ledger && !searching && ledger->CanSearch(ledger->SearchTarget()));
    SetShown(sellIcon.Get(), action == FlightAction::Confiscate);
    SetShown(jumpIcon.Get(), action == FlightAction::Parachute);
    SetShown(useIcon.Get(), action == FlightAction::Use);
    SetShown(handIcon.Get(), action == FlightAction::None);
    SetShown(actionDisc, action != FlightAction::None);
    if (engine::Label* drop = dropLabel.Get()) {
        const std::string& text = playing && ledger->HeldItem ? DropCaption : defaultDrop;
        if (drop->text != text) drop->text = text;
    }

    const float jump = ledger ? ledger->JumpProgress : 0.0f;
    // A search shows its bar from the start, a jump only once it has progressed. If both apply,
    // the search supplies the value, text and time.
    const bool progress = playing && !paused && (searching || jump > 0.0f);
    SetShown(jumpPreparation.Get(), progress);
    if (progress) {
        const float value = std::clamp(searching ? ledger->SearchProgress : jump, 0.0f, 1.0f);
        // Set without notifying, so drawing the progress does not trigger the slider's change
        // listeners.
        if (engine::Slider* bar = jumpFill.Get()) bar->SetValueWithoutNotify(value);
        SetText(preparationText, searching ? "翻找中..." : "准备跳伞中...");
        // Turns the unfinished share into seconds: at a progress of 0.25, three quarters of the
        // action's full duration remain.
        const float seconds = (1.0f - value) * (searching ? SearchSeconds : FlightRules::JumpSeconds());
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.2f 秒", static_cast<double>(seconds));
        SetText(remainingText, digits);
    }
}

} // namespace game
