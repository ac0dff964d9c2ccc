/*
 * Offers two rewards for a video on the menu and keeps the glasses offer in step with the shop.
 * Both buttons lead to ShowReward, which hands the host a callback that runs the grant at most
 * once and only if this component still exists. Start and OnEnable subscribe to the shop's unlock
 * event and OnDisable lets go of it; an unlocked pair of glasses leads back to RefreshSkinReward,
 * which picks the next offer. Without a shop or a currency manager the grants write to Prefs
 * instead.
 */
#include "game/progression/MainMenuRewards.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/host/Constant.h"
#include "game/progression/CoinMath.h"
#include "game/progression/CurrencyManager.h"
#include "game/progression/CustomizationManager.h"
#include "game/progression/MatchRewardRules.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace game {

namespace {

void SetShown(engine::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

} // namespace

void MainMenuRewards::Awake() {
    if (engine::Button* b = coinBtn.Get()) b->onClick.AddListener([this] { WatchCoinAd(); });
    if (engine::Button* b = skinBtn.Get()) b->onClick.AddListener([this] { WatchSkinAd(); });
}

void MainMenuRewards::Start() {
    started = true;
    BindCustomization();
    RefreshSkinReward();
}

void MainMenuRewards::OnEnable() {
    // An enable before Start is left to Start, which does the same binding and refresh.
    if (!started) return;
    BindCustomization();
    RefreshSkinReward();
}

void MainMenuRewards::OnDisable() { UnbindCustomization(); }

void MainMenuRewards::OnDestroy() {
    UnbindCustomization();
    if (engine::Button* b = coinBtn.Get()) b->onClick.RemoveAllListeners();
    if (engine::Button* b = skinBtn.Get()) b->onClick.RemoveAllListeners();
}

void MainMenuRewards::BindCustomization() {
    CustomizationManager* shop = CustomizationManager::Instance;
    // Already listening to the current shop: a second listener would run the refresh twice for one
    // unlock.
    if (customization.Get() == shop && unlockListener) return;
    UnbindCustomization();
    customization = shop;
    if (shop)
        unlockListener = shop->ItemUnlocked.AddListener(
            [this](PurchaseCategory category, int index) { OnItemUnlocked(category, index); });
}

void MainMenuRewards::UnbindCustomization() {
    if (CustomizationManager* shop = customization.Get(); shop && unlockListener)
        shop->ItemUnlocked.RemoveListener(unlockListener);
    // 0 marks that there is no subscription, which lets BindCustomization subscribe again.
    unlockListener = 0;
}

void MainMenuRewards::OnItemUnlocked(PurchaseCategory category, int) {
    if (category == PurchaseCategory::Glasses) RefreshSkinReward();
}

void MainMenuRewards::RefreshSkinReward() {
    engine::Button* button = skinBtn.Get();
    if (!button) return;
    const CustomizationManager* shop = CustomizationManager::Instance;
    if (!shop) {
        SetShown(button->gameObject(), false);
        return;
    }
    std::vector<int> locked;
    for (int i = 0; i < static_cast<int>(shop->glasses.size()); ++i)
        if (shop->IsItemLocked(PurchaseCategory::Glasses, i)) locked.push_back(i);
    if (locked.empty()) {
        rewardGlassesIndex = -1;
        if (engine::Image* icon = skinIcon.Get()) icon->sprite.clear();
        SetShown(button->gameObject(), false);
        return;
    }
    // The offer stays the same while its glasses are locked, so refreshing does not reroll it.
    // With glasses 1, 3 and 4 locked and 2 on offer, a draw of 0 picks 1.
    if (std::find(locked.begin(), locked.end(), rewardGlassesIndex) == locked.end())
        rewardGlassesIndex = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
    if (engine::Image* icon = skinIcon.Get()) icon->sprite = shop->GetItemIcon(PurchaseCategory::Glasses, rewardGlassesIndex);
    SetShown(button->gameObject(), true);
}

void MainMenuRewards::ShowReward(std::function<void()> grant) {
    if (!enabled() || !gameObject()->activeInHierarchy() || !grant) return;
    Constant* host = Constant::instance;
    if (!host) return;
    host->openVideo([self = engine::Ref<MainMenuRewards>(this), grant = std::move(grant),
                     done = std::make_shared<bool>(false)] {
        // The flag is shared by copies of the callback, so a host that calls it twice pays once.
        if (*done || !self.Get()) return;
        *done = true;
        grant();
    });
}

void MainMenuRewards::WatchCoinAd() {
    ShowReward([] {
        if (CurrencyManager* coins = CurrencyManager::Instance) {
            coins->AddMoney(MatchRewardRules::MenuCoins);
            return;
        }
        // A negative stored balance counts as 0 before the coins are added.
        const int stored = std::max(0, engine::Prefs::GetInt("PlayerMoney", 0));
        engine::Prefs::SetInt("PlayerMoney", CoinMath::Add(stored, MatchRewardRules::MenuCoins));
        engine::Prefs::Save();
    });
}

void MainMenuRewards::WatchSkinAd() {
    RefreshSkinReward();
    // The index is copied here so that the video pays out the glasses offered at the click, even
    // if the offer changes meanwhile.
    const int index = rewardGlassesIndex;
    if (index < 0) return;
    ShowReward([self = engine::Ref<MainMenuRewards>(this), index] {
        if (CustomizationManager* shop = CustomizationManager::Instance) {
            shop->UnlockItem(PurchaseCategory::Glasses, index);
        } else {
            engine::Prefs::SetInt(CustomizationManager::UnlockKey(PurchaseCategory::Glasses, index), 1);
            engine::Prefs::Save();
        }
        if (MainMenuRewards* r = self.Get()) r->RefreshSkinReward();
    });
}

} // namespace game
