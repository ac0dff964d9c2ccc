/*
 * Offers skills for a single use during a flight in exchange for a video. RefreshViews runs from
 * Update and asks IsOffered about each view, which needs a usable flight, a shop and the rule in
 * MatchRewardRules. A click goes through WatchReward to the host, and the callback it leaves there
 * tries the skill on the local player. matchVersion ties that callback to the flight and the
 * enabled period it was made in. BeginMatch has to set the GameManager before anything is offered.
 */
#include "game/progression/MatchSkillRewards.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/flow/GameManager.h"
#include "game/host/Constant.h"
#include "game/player/Player.h"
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

} // namespace

void MatchSkillRewards::Awake() {
    for (RewardView& view : rewards)
        if (engine::Button* b = view.button.Get()) {
            // Copied at Awake, so a later change of the view's skillIndex does not reach the
            // click.
            const int index = view.skillIndex;
            b->onClick.AddListener([this, index] { WatchReward(index); });
        }
}

void MatchSkillRewards::BeginMatch(GameManager* controller) {
    // Callbacks from before this call fail their version test from here on.
    ++matchVersion;
    game = controller;
    RefreshViews();
}

void MatchSkillRewards::OnEnable() { RefreshViews(); }

void MatchSkillRewards::OnDisable() {
    // Disabling also ends pending callbacks, and enabling again does not revive them.
    ++matchVersion;
    RefreshViews();
}

void MatchSkillRewards::Update() { RefreshViews(); }

bool MatchSkillRewards::CanUse() const {
    const GameManager* g = game.Get();
    return enabled() && gameObject()->activeInHierarchy() && g && g == GameManager::Instance && g->GameStarted() &&
           !g->GameEnded() && g->localPlayer && !Tutorial::Running();
}

bool MatchSkillRewards::IsOffered(int index) const {
    const CustomizationManager* shop = CustomizationManager::Instance;
    if (!CanUse() || !shop) return false;
    return MatchRewardRules::SkillOffered(!shop->GetItemName(PurchaseCategory::Skill, index).empty(),
                                          shop->IsItemLocked(PurchaseCategory::Skill, index), index,
                                          shop->SelectedSkillIndex);
}

void MatchSkillRewards::RefreshViews() {
    const CustomizationManager* shop = CustomizationManager::Instance;
    const GameManager* g = game.Get();
    const Player* player = g ? g->localPlayer.Get() : nullptr;
    const bool down = player && player->isRagdolled;
    for (RewardView& view : rewards) {
        const int i = view.skillIndex;
        const bool offered = IsOffered(i);
        engine::Button* shownButton = view.button.Get();
        // The icon and name are taken from the shop when the offer appears, not every frame.
        if (offered && !(shownButton && shownButton->gameObject()->activeSelf())) {
            if (engine::Image* icon = view.icon.Get()) {
                // The shop is not null here, because IsOffered returns false without one.
                std::string sprite = shop->GetItemIcon(PurchaseCategory::Skill, i);
                if (icon->sprite != sprite) icon->sprite = std::move(sprite);
            }
            if (engine::Label* l = view.nameText.Get()) {
                std::string name = shop->GetItemName(PurchaseCategory::Skill, i);
                if (l->text != name) l->text = std::move(name);
            }
        }
        if (engine::Button* b = view.button.Get()) {
            SetShown(b->gameObject(), offered);
            // While the player is ragdolled the offer stays in view but cannot be pressed.
            b->interactable = offered && !down;
        }
    }
}

void MatchSkillRewards::WatchReward(int index) {
    // The button's state dates from the last refresh, so the offer and the ragdoll are tested
    // again at the click.
    if (!IsOffered(index)) return;
    const Player* player = game ? game->localPlayer.Get() : nullptr;
    if (!player || player->isRagdolled) return;
    if (Constant* host = Constant::instance) host->openVideo(CreateRewardCallback(index, matchVersion));
}

std::function<void()> MatchSkillRewards::CreateRewardCallback(int index, int32_t version) {
    return [self = engine::Ref<MatchSkillRewards>(this), index, version, done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        MatchSkillRewards* r = self.Get();
        if (!r || r->matchVersion != version || !r->CanUse()) return;
        GameManager* g = r->game.Get();
        Player* player = g ? g->localPlayer.Get() : nullptr;
        // TryUseRewardSkill has the last word: when it returns false no message appears, and done
        // stays true, so calling again does nothing.
        if (!player || !player->TryUseRewardSkill(index)) return;
        const CustomizationManager* shop = CustomizationManager::Instance;
        g->Notification("已使用：" + (shop ? shop->GetItemName(PurchaseCategory::Skill, index) : std::string()), 2.0f);
    };
}

} // namespace game
