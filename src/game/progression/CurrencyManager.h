#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Label;
} // namespace engine

namespace game {

// Keeps the player's coin balance, stores it after every change and shows it on the menu; also
// runs the earned prompt after a flight and the 500-coin video reward.
class CurrencyManager : public engine::Component {
public:
    static inline CurrencyManager* Instance = nullptr;

    static constexpr const char* MoneyKey = "PlayerMoney";
    static constexpr const char* MatchStartKey = "MoneyAtMatchStart";
    static constexpr const char* PromptPendingKey = "EarnedPromptPending";
    static constexpr int VideoReward = 500;

    // The balance, never negative. Other code may subtract from it directly, then SaveMoney; a
    // purchase does so inside an engine::Prefs::Batch with the keys it buys, so that the price
    // and what it bought reach the disk in one save.
    int32_t currentMoney = 0;
    engine::Ref<engine::Label> moneyText;
    engine::Ref<engine::GameObject> MenuPrompt;
    engine::Ref<engine::GameObject> EarnedPrompt;
    engine::Ref<engine::GameObject> doublerButton;
    engine::Ref<engine::Label> earned;
    int32_t lastEarned = 0;
    // Coins already credited and saved but not yet shown on `moneyText`: a grant whose popup is
    // still waiting to be acknowledged shows when it is.
    int32_t shownHeldBack = 0;
    engine::Ref<engine::GameObject> mainMenu;

    void AddMoney(int amount);
    bool SpendMoney(int amount);
    void SaveMoney();
    void UpdateMoneyUI();
    // The balance as `moneyText` shows it.
    int32_t ShownMoney() const;
    void HoldBackShown(int amount);
    void ReleaseShown();
    void StartMatch();
    void ShowEarnedPrompt();
    void CloseEarnedPrompt();
    void DoubleAdButton();
    void DoubleAd();
    void WatchAdForCoins();
    // A one-shot callback worth 500 coins: the first call pays, later calls do nothing.
    static std::function<void()> CreateVideoRewardCallback();
    void EndMatchButton();
    void PromptMenu(const std::string& prompt);
    void AddMoneyCode(int amount);

    // Credits coins to the live manager, or straight to the stored balance when there is none.
    static void Credit(int amount);
    // The stored balance, a negative value read as 0.
    static int32_t StoredBalance();

    void Awake() override;
    void OnDestroy() override;
};

} // namespace game
