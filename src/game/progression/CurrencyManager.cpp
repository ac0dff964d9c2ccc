/*
 * Holds the coin balance in memory and mirrors it to Prefs; changes made here go through
 * SaveMoney, which clamps, stores and redraws. Awake loads the stored value and, when a pending
 * flag is set, schedules the earned prompt. StartMatch records the balance that ShowEarnedPrompt
 * later subtracts to find the earnings. Both video callbacks pay at most once.
 */
#include "game/progression/CurrencyManager.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/host/Constant.h"
#include "game/menus/MenuHooks.h"
#include "game/progression/CoinMath.h"
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace game {

namespace {
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (auto* g = object.Get()) g->SetActive(shown);
}
} // namespace

int32_t CurrencyManager::StoredBalance() {
    const int stored = engine::Prefs::GetInt(MoneyKey, 0);
    return stored < 0 ? 0 : stored;
}

// With a live manager the coins must go through it: its in-memory balance would overwrite a value
// written only to Prefs at the next SaveMoney.
void CurrencyManager::Credit(int amount) {
    if (amount <= 0) return;
    if (Instance) {
        Instance->AddMoney(amount);
        return;
    }
    engine::Prefs::SetInt(MoneyKey, CoinMath::Add(StoredBalance(), amount));
    engine::Prefs::Save();
}

void CurrencyManager::Awake() {
    Instance = this;
    // The menu may be inactive at this point, so the search has to include inactive objects.
    if (auto* s = scene()) mainMenu = s->FindIncludingInactive("MainMenu");
    currentMoney = StoredBalance();
    UpdateMoneyUI();
    SetShown(EarnedPrompt, false);
    // The flag is cleared and saved before the prompt opens, so one request leads to one prompt
    // even if the scene is loaded again.
    if (engine::Prefs::GetInt(PromptPendingKey, 0) != 0) {
        engine::Prefs::SetInt(PromptPendingKey, 0);
        engine::Prefs::Save();
        Invoke("ShowEarnedPrompt", 0.1f, [this] { ShowEarnedPrompt(); });
    }
    if (auto* prompt = EarnedPrompt.Get()) {
        std::vector<engine::Button*> buttons;
        // The prompt was hidden just above, so its buttons are found only by including inactive
        // ones.
        prompt->GetComponentsInChildren<engine::Button>(buttons, true);
        for (engine::Button* b : buttons) {
            const std::string& n = b->gameObject()->name();
            if (n == "ADButton") b->onClick.AddListener([this] { DoubleAdButton(); });
            else if (n.starts_with("LooksButton")) b->onClick.AddListener([this] { CloseEarnedPrompt(); });
        }
    }
}

void CurrencyManager::OnDestroy() {
    // Leaves the pointer alone when another manager has already taken it over in its own Awake.
    if (Instance == this) Instance = nullptr;
}

void CurrencyManager::AddMoney(int amount) {
    if (amount <= 0) return;
    // Saturates at the largest balance, while lastEarned keeps the full amount asked for.
    currentMoney = CoinMath::Add(currentMoney, amount);
    lastEarned = amount;
    SaveMoney();
}

bool CurrencyManager::SpendMoney(int amount) {
    // A negative amount is refused because subtracting it would add coins. Zero succeeds.
    if (amount < 0 || currentMoney < amount) return false;
    currentMoney -= amount;
    SaveMoney();
    return true;
}

void CurrencyManager::SaveMoney() {
    if (currentMoney < 0) currentMoney = 0;
    engine::Prefs::SetInt(MoneyKey, currentMoney);
    engine::Prefs::Save();
    UpdateMoneyUI();
}

void CurrencyManager::UpdateMoneyUI() {
    if (auto* label = moneyText.Get()) label->text = std::to_string(ShownMoney());
}

// With 700 coins and 500 held back this gives 200; a hold larger than the balance gives 0.
int32_t CurrencyManager::ShownMoney() const {
    return currentMoney > shownHeldBack ? currentMoney - shownHeldBack : 0;
}

// Holds add up until ReleaseShown drops them all at once. The stored balance is not touched.
void CurrencyManager::HoldBackShown(int amount) {
    if (amount > 0) shownHeldBack = CoinMath::Add(shownHeldBack, amount);
    UpdateMoneyUI();
}

void CurrencyManager::ReleaseShown() {
    shownHeldBack = 0;
    UpdateMoneyUI();
}

void CurrencyManager::StartMatch() {
    engine::Prefs::SetInt(MatchStartKey, currentMoney);
    engine::Prefs::Save();
}

void CurrencyManager::ShowEarnedPrompt() {
    if (!EarnedPrompt) return;
    std::optional<int32_t> atStart;
    // Without the key atStart stays empty and the earnings count as 0. A start of 300 and a
    // balance of 450 give 150.
    if (engine::Prefs::HasKey(MatchStartKey)) atStart = engine::Prefs::GetInt(MatchStartKey, currentMoney);
    const int32_t amount = CoinMath::EarnedSince(currentMoney, atStart);
    lastEarned = amount;
    if (auto* label = earned.Get()) {
        char text[48];
        std::snprintf(text, sizeof text, "+%d 金币", amount);
        label->text = text;
    }
    // With nothing earned there is nothing to double, so the button is hidden.
    SetShown(doublerButton, amount > 0);
    SetShown(mainMenu, false);
    SetShown(EarnedPrompt, true);
    MenuHooks::ReportVisibleState();
}

void CurrencyManager::CloseEarnedPrompt() {
    SetShown(EarnedPrompt, false);
    SetShown(mainMenu, true);
    MenuHooks::ReportVisibleState();
}

void CurrencyManager::DoubleAdButton() {
    Constant* bridge = Constant::instance;
    if (!bridge) return;
    // The manager may be destroyed while the video runs, so the callback holds a reference it can
    // test instead of a bare this.
    engine::Ref<CurrencyManager> self(this);
    // Shared between copies of the callback, so that a second call through any copy pays nothing.
    auto granted = std::make_shared<bool>(false);
    bridge->openVideo([self, granted] {
        CurrencyManager* keeper = self.Get();
        if (*granted || !keeper) return;
        *granted = true;
        SetShown(keeper->EarnedPrompt, false);
        SetShown(keeper->mainMenu, true);
        keeper->DoubleAd();
        MenuHooks::ReportVisibleState();
    });
}

// Pays the earned amount a second time: after earning 120 the balance grows by another 120 and the
// label reads 240.
void CurrencyManager::DoubleAd() {
    const int32_t amount = lastEarned;
    AddMoney(amount);
    if (auto* label = earned.Get()) label->text = std::to_string(CoinMath::Double(amount));
}

void CurrencyManager::WatchAdForCoins() {
    if (Constant* bridge = Constant::instance) bridge->openVideo(CreateVideoRewardCallback());
}

// Captures no manager. The reward goes through Credit, so it reaches the stored balance even when
// the manager is gone by then.
std::function<void()> CurrencyManager::CreateVideoRewardCallback() {
    auto rewarded = std::make_shared<bool>(false);
    return [rewarded] {
        if (*rewarded) return;
        *rewarded = true;
        Credit(VideoReward);
    };
}

void CurrencyManager::EndMatchButton() { SetShown(MenuPrompt, true); }

// Writes into the same label that ShowEarnedPrompt uses for the amount, replacing its text.
void CurrencyManager::PromptMenu(const std::string& prompt) {
    SetShown(MenuPrompt, true);
    if (auto* label = earned.Get()) label->text = prompt;
}

void CurrencyManager::AddMoneyCode(int amount) { AddMoney(amount); }

} // namespace game
