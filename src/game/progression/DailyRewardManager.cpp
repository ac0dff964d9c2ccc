#include "game/progression/DailyRewardManager.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/progression/CurrencyManager.h"
#include <cstdio>

namespace game {

std::string DailyRewardManager::FormatUtcDate(std::chrono::system_clock::time_point when) {
    const auto days = std::chrono::floor<std::chrono::days>(when);
    const std::chrono::year_month_day date{days};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()));
    return buf;
}

std::string DailyRewardManager::TodayUtc() {
    return FormatUtcDate(clock ? clock() : engine::WallClock::Now());
}

void DailyRewardManager::SetClock(Clock c) { clock = std::move(c); }

void DailyRewardManager::Awake() {
    Instance = this;
    if (auto* b = okButton.Get()) b->onClick.AddListener([this] { ClosePopup(); });
}

void DailyRewardManager::Start() { CheckDailyReward(); }

void DailyRewardManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DailyRewardManager::CheckDailyReward() {
    // Any difference counts, so a clock moved either way grants again.
    if (engine::Prefs::GetString(LastClaimKey, "") != TodayUtc()) GrantReward(DailyAmount);
}

void DailyRewardManager::GrantReward(int amount) {
    // The claim date and the coins reach the disk in the same save, so a crash can neither
    // grant twice nor record a claim that paid nothing.
    engine::Prefs::Batch claim;
    engine::Prefs::SetString(LastClaimKey, TodayUtc());
    // The balance shown takes the grant when the popup is acknowledged, so the claim is seen.
    if (CurrencyManager* coins = CurrencyManager::Instance; coins && amount > 0 && rewardPopup) coins->HoldBackShown(amount);
    if (amount > 0) CurrencyManager::Credit(amount);
    engine::Prefs::Save();
    claim.Commit();
    if (auto* label = rewardText.Get()) {
        char text[32];
        std::snprintf(text, sizeof text, "+%d", amount);
        label->text = text;
    }
    if (auto* popup = rewardPopup.Get()) popup->SetActive(true);
}

void DailyRewardManager::ClosePopup() {
    if (auto* popup = rewardPopup.Get()) popup->SetActive(false);
    if (CurrencyManager* coins = CurrencyManager::Instance) coins->ReleaseShown();
}

} // namespace game
