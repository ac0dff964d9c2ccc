/*
 * Lends a locked passive for a limited stretch of game time after a video and shows the countdown.
 * A click goes through WatchReward to the host, and the callback it leaves there sets expiresAt,
 * from which RemainingSeconds, IsPassiveActive and the views are worked out. pausedAt freezes that
 * clock while the component is disabled, and ResumeClock shifts the end times by the length of the
 * pause. Raising matchVersion makes callbacks created earlier worthless. BeginMatch, called
 * directly or through ResumeMatch, has to supply the GameManager first, since CanUse is false
 * without it.
 */
#include "game/progression/MatchPassiveRewards.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/flow/GameManager.h"
#include "game/host/Constant.h"
#include "game/progression/CustomizationManager.h"
#include "game/progression/MatchRewardRules.h"
#include "game/tutorial/Tutorial.h"
#include <memory>
#include <string>

namespace game {

namespace {

void SetShown(engine::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

bool FlightRunning(const GameManager* g) { return g && g->GameStarted() && !g->GameEnded(); }

} // namespace

void MatchPassiveRewards::Awake() {
    Instance = this;
    for (RewardView& view : rewards) {
        if (engine::GameObject* cd = view.cd.Get(); cd && !view.cdFill) view.cdFill = cd->GetComponent<engine::Image>();
        if (engine::Button* b = view.button.Get()) {
            const int index = view.passiveIndex;
            b->onClick.AddListener([this, index] { WatchReward(index); });
        }
    }
}

void MatchPassiveRewards::OnDestroy() {
    ResetState();
    if (Instance == this) Instance = nullptr;
}

void MatchPassiveRewards::ResetState() {
    // A new version turns away the callbacks of videos still open from before.
    ++matchVersion;
    pausedAt = -1.0f;
    expiresAt.fill(0.0f);
}

void MatchPassiveRewards::BeginMatch(GameManager* controller) {
    ResetState();
    game = controller;
    RefreshViews();
}

void MatchPassiveRewards::ResumeMatch(GameManager* controller) {
    // A different GameManager means another flight, so the old end times are dropped rather than
    // shifted.
    if (controller != game.Get()) {
        BeginMatch(controller);
        return;
    }
    ResumeClock();
    RefreshViews();
}

// While paused, time stands at pausedAt: a passive ending at 220 and paused at 150 reads 70
// seconds however long the pause lasts.
float MatchPassiveRewards::ClockNow() const { return pausedAt >= 0.0f ? pausedAt : engine::Time::GameTime(); }

bool MatchPassiveRewards::CanUse() const {
    const GameManager* g = game.Get();
    return enabled() && gameObject()->activeInHierarchy() && g && g == GameManager::Instance && FlightRunning(g) &&
           !Tutorial::Running();
}

float MatchPassiveRewards::RemainingSeconds(int index) const {
    const GameManager* g = game.Get();
    // GameEnded is not tested here, so the result can still be positive after the flight;
    // IsPassiveActive adds that test through CanUse.
    if (!g || g != GameManager::Instance || !g->GameStarted() || index < 0 || index >= PassiveCount) return 0.0f;
    return MatchRewardRules::Remaining(expiresAt[static_cast<size_t>(index)], ClockNow());
}

bool MatchPassiveRewards::IsPassiveActive(int index) const { return CanUse() && RemainingSeconds(index) > 0.0f; }

bool MatchPassiveRewards::IsLocked(int index) const {
    const CustomizationManager* shop = CustomizationManager::Instance;
    return shop && shop->IsItemLocked(PurchaseCategory::Passive, index);
}

void MatchPassiveRewards::OnEnable() {
    ResumeClock();
    RefreshViews();
}

void MatchPassiveRewards::OnDisable() {
    // A video open at this moment no longer pays out, even if the component is enabled again
    // before it ends.
    ++matchVersion;
    const GameManager* g = game.Get();
    if (!g || !g->GameStarted()) {
        ResetState();
        return;
    }
    // An earlier pause that was not resumed keeps its start, so the whole gap is made good later.
    if (pausedAt < 0.0f) pausedAt = engine::Time::GameTime();
}

void MatchPassiveRewards::ResumeClock() {
    // While CanUse is false the pause stays in place, and a later OnEnable or ResumeMatch tries
    // again.
    if (!CanUse() || pausedAt < 0.0f) return;
    const float now = engine::Time::GameTime();
    // Ending at 220, paused at 150 and resumed at 180, a passive now ends at 250 and still has its
    // 70 seconds left.
    for (float& end : expiresAt) end = MatchRewardRules::Resumed(end, pausedAt, now);
    pausedAt = -1.0f;
}

void MatchPassiveRewards::Update() { RefreshViews(); }

void MatchPassiveRewards::RefreshViews() {
    const CustomizationManager* shop = CustomizationManager::Instance;
    const bool usable = CanUse();
    for (RewardView& view : rewards) {
        const int i = view.passiveIndex;
        // A passive the player has unlocked is not offered, nor is one without a name.
        const bool offered = usable && shop && shop->IsValid(PurchaseCategory::Passive, i) &&
                             !shop->GetItemName(PurchaseCategory::Passive, i).empty() && IsLocked(i);
        const float left = RemainingSeconds(i);
        const bool running = left > 0.0f;
        engine::Button* shownButton = view.button.Get();
        // The icon and name are taken from the shop when the offer appears, not every frame.
        if (offered && !(shownButton && shownButton->gameObject()->activeSelf())) {
            const std::string name = shop->GetItemName(PurchaseCategory::Passive, i);
            if (engine::Image* icon = view.icon.Get()) {
                std::string sprite = shop->GetItemIcon(PurchaseCategory::Passive, i);
                if (icon->sprite != sprite) icon->sprite = std::move(sprite);
            }
            if (engine::Label* l = view.nameText.Get(); l && l->text != name) l->text = name;
        }
        if (engine::Button* b = view.button.Get()) {
            SetShown(b->gameObject(), offered);
            // During the countdown the button stays visible but cannot be pressed, so time is not
            // stacked.
            b->interactable = offered && !running;
        }
        SetShown(view.reward.Get(), offered && !running);
        SetShown(view.cd.Get(), offered && running);
        if (engine::Label* l = view.cdText.Get()) {
            const int seconds = MatchRewardRules::CountdownSeconds(left);
            const std::string text = seconds > 0 ? std::to_string(seconds) : std::string();
            if (l->text != text) l->text = text;
        }
        if (engine::Image* fill = view.cdFill.Get()) fill->fillAmount = MatchRewardRules::CountdownFill(left);
    }
}

void MatchPassiveRewards::WatchReward(int index) {
    if (index < 0 || index >= PassiveCount || !CanUse() || RemainingSeconds(index) > 0.0f) return;
    if (!CustomizationManager::Instance || !IsLocked(index)) return;
    if (Constant* host = Constant::instance) host->openVideo(CreateRewardCallback(index, matchVersion));
}

std::function<void()> MatchPassiveRewards::CreateRewardCallback(int index, int32_t version) {
    return [self = engine::Ref<MatchPassiveRewards>(this), index, version, done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        MatchPassiveRewards* r = self.Get();
        // The conditions checked at the click are checked again, because the flight may have
        // changed while the video ran.
        if (!r || r->matchVersion != version || !r->CanUse() || index < 0 || index >= PassiveCount) return;
        if (r->RemainingSeconds(index) > 0.0f || !r->IsLocked(index)) return;
        r->expiresAt[static_cast<size_t>(index)] = engine::Time::GameTime() + MatchRewardRules::PassiveSeconds;
        r->RefreshViews();
        const CustomizationManager* shop = CustomizationManager::Instance;
        std::string text;
        if (shop && index < static_cast<int>(shop->passivePreview.size()))
            text = shop->passivePreview[static_cast<size_t>(index)];
        if (text.empty() && shop) text = shop->GetItemName(PurchaseCategory::Passive, index);
        // The 120 is written out in the text, so changing PassiveSeconds means changing it here
        // too.
        text += "（持续 120 秒）";
        if (GameManager* g = r->game.Get()) g->Notification(text, 4.0f);
    };
}

} // namespace game
