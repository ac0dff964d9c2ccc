/*
 * Fills and animates the result card. Each LateUpdate moves the stamp animation on and then copies
 * the flight's figures from FlightEconomy into the texts, images and buttons, but only once the
 * flight is settled and GameManager has set its photo freeze. CacheLayout stores the stamp's scale
 * and the frame's placement first, so that later frames can return to them. Bind connects the four
 * buttons to their handlers: replay, revive and home end in GameManager, while the double button
 * plays a video and then has the ledger double the reward.
 */
#include "game/flight/FlightSettlement.h"
#include "game/analytics/AnalyticsManager.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightInterface.h"
#include "game/flow/GameManager.h"
#include "game/host/Constant.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace game {

namespace {

// One point of a scale curve: time is the share of the animation that has passed, value a factor
// on the stamp's base scale.
struct Key {
    float time, value;
};
// The times must rise strictly, as StampScale divides by the gap between neighbours, and the last
// must be 1 to match its clamp.
constexpr std::array<Key, 4> StampKeys{{{0.0f, 1.8f}, {0.45f, 0.88f}, {0.7f, 1.08f}, {1.0f, 1.0f}}};

// Acts only on a change, so it can be called every frame without activating an object again. Null
// is ignored.
void SetShown(engine::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

template <class T> void SetShown(const engine::Ref<T>& c, bool shown) {
    if (T* p = c.Get()) SetShown(p->gameObject(), shown);
}

// Assigns only a differing text, so the refresh in each frame leaves unchanged labels alone.
void SetText(const engine::Ref<engine::Label>& label, const char* text) {
    if (engine::Label* l = label.Get(); l && l->text != text) l->text = text;
}

// The listener holds a Ref and resolves it at each press, so a card that no longer resolves is
// skipped and no raw pointer is kept.
template <class Method> void Bind(engine::Button* button, FlightSettlement* card, Method method) {
    if (!button) return;
    button->onClick.AddListener([ref = engine::Ref<FlightSettlement>(card), method] {
        if (FlightSettlement* c = ref.Get()) (c->*method)();
    });
}

} // namespace

// Finds the segment that holds t and eases across it. For t = 0.225, halfway through the first
// segment, u is 0.5, the ease gives 0.5 and the scale is 1.8 + (0.88 - 1.8) * 0.5 = 1.34.
float FlightSettlement::StampScale(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    for (size_t i = 1; i < StampKeys.size(); ++i) {
        const Key a = StampKeys[i - 1], b = StampKeys[i];
        if (t > b.time) continue;
        const float u = (t - a.time) / (b.time - a.time);
        // Flat tangents at both keys: a cubic ease between them.
        return a.value + (b.value - a.value) * (u * u * (3.0f - 2.0f * u));
    }
    return StampKeys.back().value;
}

void FlightSettlement::Awake() {
    // The layout is stored before the stamp animation or Refresh can change the scale and
    // placement it records.
    CacheLayout();
    Bind(replayButton.Get(), this, &FlightSettlement::Replay);
    Bind(reviveButton.Get(), this, &FlightSettlement::Revive);
    Bind(homeButton.Get(), this, &FlightSettlement::Home);
    Bind(doubleButton.Get(), this, &FlightSettlement::WatchDoubleVideo);
}

// Each part is stored once, under its own flag, since the stamp or the frame may be absent.
// Storing again later could take a scale from the middle of the animation as the base.
void FlightSettlement::CacheLayout() {
    if (!stampLayoutCached)
        if (engine::Image* stamp = stampImage.Get()) {
            stampBaseScale = stamp->transform()->localScale();
            stampLayoutCached = true;
        }
    if (!layoutCached)
        if (engine::RectTransform* frame = photoFrame.Get()) {
            framePosition = frame->anchoredPosition;
            frameSize = frame->sizeDelta;
            frameRotation = frame->transform()->localRotation();
            layoutCached = true;
        }
}

bool FlightSettlement::OwnsButton(const engine::Button* button) const {
    // The null test comes first because an unset reference also resolves to null and would
    // otherwise match.
    return button && (button == replayButton.Get() || button == reviveButton.Get() || button == homeButton.Get() ||
                      button == doubleButton.Get());
}

void FlightSettlement::OnEnable() {
    const FlightEconomy* ledger = FlightEconomy::Instance;
    // Showing the card always restarts the stamp. Without a ledger the failure face is used.
    PresentStamp(ledger && ledger->Escaped, true);
    // Hidden until Refresh has a settled flight to judge by.
    SetShown(doubleButton, false);
}

void FlightSettlement::OnDisable() {
    stampStartedAt = -1.0f;
    // A card switched off in the middle of the slam would otherwise keep the odd scale.
    if (engine::Image* stamp = stampImage.Get()) stamp->transform()->SetLocalScale(stampBaseScale);
}

// OnEnable passes replay = true to restart the animation. Refresh calls with false every frame and
// gets past the test only when the face changes or none is set, so a running animation is not
// restarted each frame.
void FlightSettlement::PresentStamp(bool success, bool replay) {
    const StampFace& face = success ? successStamp : failureStamp;
    const bool other = !stampFaceSet || shownSuccess != success;
    if (!replay && !other) return;
    shownSuccess = success;
    stampFaceSet = true;
    if (engine::Image* stamp = stampImage.Get()) stamp->color = face.color;
    if (engine::Label* word = stampLabel.Get()) word->text = face.caption;
    stampStartedAt = engine::Time::UnscaledTime();
    // Applies the opening scale at once, so the stamp is not drawn at rest before it slams.
    StepStamp();
}

void FlightSettlement::StepStamp() {
    if (stampStartedAt < 0.0f) return;
    engine::Image* stamp = stampImage.Get();
    // Unscaled time keeps the stamp moving whatever the game's time scale is. The lower limit of
    // 0.1 s protects the division from a zero or negative duration; with 0.5 s, t is 0.2 after 0.1
    // s.
    const float t = std::clamp((engine::Time::UnscaledTime() - stampStartedAt) / std::max(0.1f, stampDuration), 0.0f, 1.0f);
    if (stamp) stamp->transform()->SetLocalScale(stampBaseScale * StampScale(t));
    if (t >= 1.0f) {
        if (stamp) stamp->transform()->SetLocalScale(stampBaseScale);
        stampStartedAt = -1.0f;
    }
}

void FlightSettlement::LateUpdate() {
    StepStamp();
    Refresh();
}

void FlightSettlement::Refresh() {
    FlightEconomy* ledger = FlightEconomy::Instance;
    GameManager* gm = GameManager::Instance;
    // Until all of this holds, the card is left as it is.
    if (!ledger || !ledger->Active || !ledger->Settled || !gm || !gm->cameraPolaroidFreeze) return;
    if (engine::RectTransform* frame = photoFrame.Get()) {
        // Without a stored layout the members still hold their zero defaults, which would shrink
        // the frame to nothing.
        if (layoutCached) {
            frame->anchoredPosition = framePosition;
            frame->sizeDelta = frameSize;
            frame->transform()->SetLocalRotation(frameRotation);
        }
        frame->transform()->SetLocalScale(engine::Vec3(1.0f));
        SetShown(frame->gameObject(), true);
    }
    if (engine::Image* b = backdrop.Get()) {
        b->color = engine::Vec4(1.0f);
        SetShown(b->gameObject(), true);
    }
    if (engine::Image* s = shade.Get()) {
        s->color = engine::Vec4(0.0f, 0.0f, 0.0f, 0.3f);
        SetShown(s->gameObject(), true);
    }
    SetShown(distanceText, true);
    if (engine::Image* photo = snapshot.Get()) {
        FlightInterface* view = ledger->View.Get();
        // With no view the picture is empty, and the assignment below then clears the photo.
        auto picture = view ? view->Snapshot() : nullptr;
        if (photo->picture != picture) photo->picture = picture;
    }
    const bool escaped = ledger->Escaped;
    PresentStamp(escaped, false);

    char text[160];
    // Rounding first sends halves away from zero, where printf alone would commonly print 2.5 as
    // 2.
    std::snprintf(text, sizeof text, "飞行距离：%.0f 米", static_cast<double>(std::round(ledger->Metres())));
    SetText(distanceText, text);
    std::snprintf(text, sizeof text, "本局机票：%d", ledger->Ticket());
    SetText(ticketText, text);
    std::snprintf(text, sizeof text, "本局收益：%d%s", ledger->Earnings, escaped ? "" : "（坠机将失去全部收益）");
    SetText(earningsText, text);
    // Widened before the subtraction so that it cannot overflow an int. After an escape, earnings
    // of 500 and a ticket of 200 give 300; after a crash the earnings do not count, so 50 from
    // insurance gives -150.
    const long long profit = escaped ? static_cast<long long>(ledger->Earnings) - ledger->Ticket()
                                     : static_cast<long long>(ledger->InsurancePaid) - ledger->Ticket();
    if (ledger->InsurancePaid > 0)
        std::snprintf(text, sizeof text, "本局利润：%lld（含机队保险返还 %d）", profit, ledger->InsurancePaid);
    else
        std::snprintf(text, sizeof text, "本局利润：%lld", profit);
    SetText(profitText, text);

    SetShown(replayButton, escaped && !ledger->IsTutorialFlight);
    SetShown(reviveButton, !escaped);
    SetShown(homeButton, true);
    if (engine::Button* doubler = doubleButton.Get()) {
        // The button stays visible until the reward has been doubled, but can be pressed only
        // while the ledger allows it.
        SetShown(doubler->gameObject(), escaped && !ledger->SettlementDoubled);
        doubler->interactable = escaped && ledger->CanDoubleSettlement();
    }
    // Blocks a second press while a revive video is already pending.
    if (engine::Button* revive = reviveButton.Get()) revive->interactable = !gm->reviveVideoPending;
    SetText(doubleText, "双倍");
}

void FlightSettlement::WatchDoubleVideo() {
    FlightEconomy* ledger = FlightEconomy::Instance;
    GameManager* gm = GameManager::Instance;
    Constant* host = Constant::instance;
    // The state is tested again at the press, as it may have changed since the buttons were last
    // refreshed.
    if (!ledger || !gm || !ledger->CanDoubleSettlement() || !gm->GameEnded() || !gm->cameraPolaroidFreeze ||
        !IsActiveAndEnabled() || !host)
        return;
    Refresh();
    // The video outlasts this call, so the card and the ledger are held as Refs and resolved when
    // it ends. The shared flag is common to all copies of the callback, so a second call pays
    // nothing.
    host->openVideo([card = engine::Ref<FlightSettlement>(this), asked = engine::Ref<FlightEconomy>(ledger),
                     done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        // The reward is applied before the refresh, so the card shows the new figures.
        if (FlightEconomy* l = asked.Get()) l->DoubleSettlementReward();
        if (FlightSettlement* c = card.Get()) c->Refresh();
    });
}

void FlightSettlement::Replay() {
    FlightEconomy* ledger = FlightEconomy::Instance;
    GameManager* gm = GameManager::Instance;
    if (!ledger || !gm || !ledger->Settled || !ledger->Escaped || ledger->IsTutorialFlight) return;
    AnalyticsManager::TrackPlayAgain();
    // The route is stored one higher, route 0 as 1, which keeps 0 from standing for the first
    // route. It is saved before the restart so that the choice outlives the scene.
    engine::Prefs::SetInt(FlightInterface::ReplayRouteKey, ledger->Route + 1);
    engine::Prefs::Save();
    gm->RestartScene();
}

void FlightSettlement::Revive() {
    FlightEconomy* ledger = FlightEconomy::Instance;
    // Only a flight that did not escape can be revived; GameManager takes over from here.
    if (!ledger || ledger->Escaped) return;
    if (GameManager* gm = GameManager::Instance) gm->WatchReviveVideo();
}

void FlightSettlement::Home() {
    AnalyticsManager::TrackReturnHome();
    if (GameManager* gm = GameManager::Instance) gm->RestartScene();
}

// Puts the card back to its unused state. Forgetting the stamp face makes the next PresentStamp
// count as new, even if the outcome is the same again.
void FlightSettlement::Clear() {
    if (engine::Image* photo = snapshot.Get()) photo->picture.reset();
    SetShown(rematchScreen.Get(), false);
    stampStartedAt = -1.0f;
    stampFaceSet = false;
    if (engine::Image* stamp = stampImage.Get()) stamp->transform()->SetLocalScale(stampBaseScale);
    SetShown(doubleButton, false);
}

} // namespace game
